#pragma once

#include "computer/code_editor.h"
#include "config/result.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class HostTools;

// The user's installed editors and assistants, found once and then reused (a tool
// installed later shows after a restart), and opening one of them on a folder.
class CodeEditors final {
public:
    explicit CodeEditors(HostTools &host)
        : m_host(host)
    {
    }

    const QList<CodeEditor> &installed();
    // The executable of an installed command-line assistant.
    std::optional<QString> commandLineTool(const QString &id);
    // Opens the tool on `folder`, and on `path` inside it for editors. Fails with a
    // message, or with an empty one when the tool could not be started.
    QCoro::Task<Result<Done>> open(QString id, QString folder, std::optional<QString> path);

private:
    HostTools &m_host;
    std::optional<QList<CodeEditor>> m_installed;
};

// What an editor is given: the folder, or `path` inside it. Every segment is checked
// without following links, so no link inside the folder can lead out of it.
Result<QString> editorTarget(const QString &folder, const std::optional<QString> &path);
