#include "computer/selected_text.h"

#include "computer/unique_fd.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kNotRegular = QStringLiteral("Choose a regular text file.");
const QString kTooLarge = QStringLiteral("Choose a text file up to 8 KB.");
const QString kNotPlain = QStringLiteral("Choose a non-empty plain text file.");
const QString kNotUtf8 = QStringLiteral("The file is not valid UTF-8 text.");
const QString kUnreadable = QStringLiteral("Could not read the selected file.");

bool hasControlCharacter(const QString &text)
{
    return std::any_of(
        text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 32 && c != u'\t' && c != u'\n' && c != u'\r'; });
}
} // namespace

Result<QString> decodeSelectedText(const QByteArray &bytes)
{
    if (bytes.size() > kMaxSelectedTextBytes)
        return Failure { kTooLarge };
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return Failure { kNotUtf8 };
    if (text.trimmed().isEmpty() || hasControlCharacter(text))
        return Failure { kNotPlain };
    return text;
}

Result<QString> readSelectedText(const QString &path)
{
    // Non-blocking, so that a FIFO cannot hang the event loop before it is refused;
    // the type is read from the open file, so a swap after the check changes nothing.
    const UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return Failure { errno == ENOENT ? kNotRegular : kUnreadable };
    struct stat info { };
    if (::fstat(fd.get(), &info) != 0)
        return Failure { kUnreadable };
    if (!S_ISREG(info.st_mode))
        return Failure { kNotRegular };
    QByteArray bytes(kMaxSelectedTextBytes + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const auto got = ::read(fd.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Failure { kUnreadable };
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return decodeSelectedText(bytes);
}
