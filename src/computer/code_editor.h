#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// How a tool is started: a desktop application given a folder, one opened alone, or a
// command-line tool started in a terminal window.
enum class ToolLaunch { folder, app, terminal };

// A tool this system may have, with the places to look for it, in order.
struct ToolCandidate final {
    QString id;
    QString name;
    ToolLaunch launch = ToolLaunch::folder;
    QStringList paths;
};

// An installed editor or assistant: where it was found and how it starts.
struct CodeEditor final {
    QString id;
    QString name;
    QString path;
    ToolLaunch launch = ToolLaunch::folder;

    // {"id", "name", "kind"}: "editor" for folder tools, "assistant" for the others.
    QJsonObject toJson() const;
    bool operator==(const CodeEditor &) const = default;
};
