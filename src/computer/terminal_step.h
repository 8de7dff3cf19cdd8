#pragma once

#include "config/result.h"

#include <QString>

#include <chrono>

enum class TerminalOp { run, read, stop, close, list };

// One terminal step of a digital person: an operation on one named terminal.
struct TerminalStep final {
    static constexpr std::chrono::milliseconds kDefaultWait{30000};
    static constexpr qsizetype kMaxCommand = 8000;

    TerminalOp op = TerminalOp::run;
    QString name = QStringLiteral("main");
    QString command;
    std::chrono::milliseconds wait = kDefaultWait;

    // Reads the JSON object a person writes after "olva-term "; failures carry the
    // message the person gets back.
    static Result<TerminalStep> parse(const QString &json);
};

// Printable text, tabs and line feeds only. Any other control character would act as
// a key in the shell: a carriage return ends the command early, Ctrl+C or Ctrl+D act.
bool isTypableCommand(const QString &command);
inline const QString kUntypableCommand =
    QStringLiteral("The command contains control characters that cannot be typed into a terminal.");

// 1 to 24 characters: a lower-case letter or digit, then lower-case letters, digits,
// "_" or "-".
bool isValidTerminalName(const QString &name);

// A command as lists and replies show it: the first line of the trimmed command,
// cut to 60 characters with an ellipsis.
QString shortCommand(const QString &command);
