#pragma once

#include <QString>

#include <optional>

// Reads Claude Code's event stream, one JSON object per line, into brief progress
// lines for the person's tool entry, and keeps the final answer when the tool gives it.
class ClaudeSteps final {
public:
    // The progress text for one line of output; often empty.
    QString read(const QString &line);
    // The tool's final answer, once it reported one.
    const std::optional<QString> &answer() const { return m_answer; }

private:
    std::optional<QString> m_answer;
};
