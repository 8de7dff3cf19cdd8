#pragma once

#include "config/result.h"

#include <QList>
#include <QString>
#include <QStringList>

// A coding assistant that can take a prompt from a digital person: its id, the name
// people know it by, and the arguments that make it work through one prompt alone.
struct AiTool final {
    QString id;
    QString name;
    QStringList arguments;
};

// Every assistant that can run a prompt, in the order they are offered.
const QList<AiTool> &aiTools();
const AiTool *findAiTool(const QString &id);

// One "olva-ai" request: which assistant, and the trimmed instruction for it.
struct AiToolRequest final {
    static constexpr qsizetype kMaxPrompt = 8000;

    QString tool;
    QString prompt;

    // Reads the JSON object that follows "olva-ai ".
    static Result<AiToolRequest> parse(const QString &json);
};
