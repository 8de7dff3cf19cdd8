#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// One mark printed by the shell integration.
struct TerminalMark final {
    enum class Kind { commandStart, prompt, directory };
    Kind kind = Kind::prompt;
    // prompt: the finished command's exit status, when it was given and fits 64 bits.
    std::optional<qint64> status;
    // directory: the reported path, percent-escapes decoded.
    QString directory;
};

// Finds the integration's marks in a stream of decoded terminal output. An
// operating-system command cut off at the end of a chunk is held back until a later
// chunk completes it, so marks split across reads are still found.
class TerminalMarkScanner final {
public:
    // Text ready for the listener, in order; a piece with a mark ends with that mark.
    struct Piece {
        QString text;
        std::optional<TerminalMark> mark;
    };

    // Longer unfinished sequences are not marks; they pass through instead of
    // holding the terminal back.
    static constexpr qsizetype kMaxPendingTail = 8192;

    QList<Piece> feed(QString chunk);
    const QString &pendingTail() const { return m_pending; }
    // Hands over the held-back tail, at the end of the stream.
    QString takePending() { return std::exchange(m_pending, {}); }

private:
    QString m_pending;
};

// How many leading bytes of raw terminal output can hold no part of a mark: everything
// before the first operating-system command (ESC ]), or before a lone ESC at the very
// end that the next read may complete. Colour and cursor sequences are ordinary output.
qsizetype markFreePrefix(QByteArrayView bytes);

// A directory mark's path: percent-escapes decoded as UTF-8; an invalid escape stays
// as written and "+" stays "+".
QString decodeReportedDirectory(QStringView path);
