#include "computer/folder_actions.h"

#include "computer/folder_temporary.h"

#include <QCoroTimer>
#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>

using namespace std::chrono_literals;

namespace {
const QString kNoFolder = QStringLiteral("Choose an existing folder.");
const QString kNotText = QStringLiteral("Choose a regular UTF-8 file.");
const QString kTooLarge = QStringLiteral("Choose a UTF-8 text file up to 16 KB.");
const QString kNotUtf8 = QStringLiteral("The file is not valid UTF-8 text.");
const QString kNotRegular = QStringLiteral("Choose a regular file.");
const QString kExists = QStringLiteral("The path already exists.");
const QString kDestinationExists = QStringLiteral("The destination already exists.");
const QString kNotRemovable = QStringLiteral("Choose a file or an empty directory.");
const QString kNotCopyable = QStringLiteral("Copy a regular file or move a file or folder.");
constexpr qsizetype kMaxListed = 200;
constexpr qsizetype kMaxRead = 16000;
constexpr qsizetype kCopyChunk = 1 << 20;
// Bytes copied between two turns of the event loop.
constexpr qint64 kCopySlice = 4 << 20;
constexpr mode_t kPermissionBits = 0777;

struct CloseDirectory {
    void operator()(DIR *directory) const { ::closedir(directory); }
};
using Directory = std::unique_ptr<DIR, CloseDirectory>;

bool isRegular(const std::optional<struct stat> &status)
{
    return status && S_ISREG(status->st_mode);
}
bool isDirectory(const std::optional<struct stat> &status)
{
    return status && S_ISDIR(status->st_mode);
}
Failure fileSystemFailure()
{
    return Failure{QString()};
}

bool listsAsDirectory(DIR *directory, const dirent &entry)
{
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat status { };
    return ::fstatat(::dirfd(directory), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

// A regular file opened for reading; never waits on a pipe or device swapped in.
std::optional<std::pair<UniqueFd, struct stat>> openRegular(const FolderEntry &entry)
{
    auto fd = entry.open(O_RDONLY | O_NONBLOCK);
    struct stat status { };
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return std::pair { std::move(fd), status };
}

qint64 readSome(int fd, char *buffer, qint64 size)
{
    for (;;) {
        const auto got = ::read(fd, buffer, size_t(size));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const auto put = ::write(fd, data, size_t(size));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= put;
    }
    return true;
}

// Up to `limit` bytes, fewer at the end of the file; nothing on a read error.
std::optional<QByteArray> readUpTo(int fd, qsizetype limit)
{
    QByteArray bytes(limit, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < limit) {
        const auto got = readSome(fd, bytes.data() + filled, limit - filled);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return bytes;
}
} // namespace

namespace FolderActions {

Result<QString> list(const FolderEntry &target, const std::optional<struct stat> &status)
{
    if (!isDirectory(status))
        return Failure{kNoFolder};
    auto fd = target.open(O_RDONLY | O_DIRECTORY);
    Directory directory(fd.valid() ? ::fdopendir(fd.get()) : nullptr);
    if (!directory)
        return fileSystemFailure();
    fd.release();
    QStringList names;
    while (names.size() <= kMaxListed) {
        const dirent *entry = ::readdir(directory.get());
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        auto shown = QFile::decodeName(name);
        if (listsAsDirectory(directory.get(), *entry))
            shown += u'/';
        names.append(shown);
    }
    if (names.size() <= kMaxListed)
        return names.join(u'\n');
    names.resize(kMaxListed);
    return names.join(u'\n') + QStringLiteral("\n[listing limited to 200 entries]");
}

Result<QString> read(const FolderEntry &target, const std::optional<struct stat> &status)
{
    if (!isRegular(status))
        return Failure{kNotText};
    const auto file = openRegular(target);
    if (!file)
        return Failure{kNotText};
    const auto bytes = readUpTo(file->first.get(), kMaxRead + 1);
    if (!bytes)
        return fileSystemFailure();
    if (bytes->size() > kMaxRead || bytes->contains('\0'))
        return Failure{kTooLarge};
    QStringDecoder decoder(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(*bytes);
    if (decoder.hasError())
        return Failure{kNotUtf8};
    return text;
}

Result<Done> write(const FolderEntry &target, const std::optional<struct stat> &status, const QString &text,
    const StillAllowed &stillAllowed)
{
    if (status && !S_ISREG(status->st_mode))
        return Failure{kNotRegular};
    const auto temporary = FolderTemporary::create(target.parent.get(), ".olva-edit-");
    if (!temporary)
        return fileSystemFailure();
    const UniqueFd draft(
        ::openat(temporary->fd(), "draft", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    const auto bytes = text.toUtf8();
    if (!draft.valid() || !writeAll(draft.get(), bytes.constData(), bytes.size()))
        return fileSystemFailure();
    // An edited script stays executable: the new content keeps the old permissions.
    if (status && ::fchmod(draft.get(), status->st_mode & kPermissionBits) != 0)
        return fileSystemFailure();
    if (::fsync(draft.get()) != 0)
        return fileSystemFailure();
    if (!stillAllowed())
        return Failure{kPermissionChanged};
    if (::renameat(temporary->fd(), "draft", target.parent.get(), target.name.constData()) != 0)
        return fileSystemFailure();
    return Done{};
}

Result<Done> makeDirectory(
    const FolderEntry &target, const std::optional<struct stat> &status, const StillAllowed &stillAllowed)
{
    if (status)
        return Failure{kExists};
    if (!stillAllowed())
        return Failure{kPermissionChanged};
    if (::mkdirat(target.parent.get(), target.name.constData(), 0777) != 0)
        return fileSystemFailure();
    return Done{};
}

Result<Done> remove(const FolderEntry &target, const std::optional<struct stat> &status)
{
    int flags = 0;
    if (isDirectory(status))
        flags = AT_REMOVEDIR;
    else if (!isRegular(status))
        return Failure{kNotRemovable};
    // Not recursive: a folder with anything in it stays, and the call fails.
    if (::unlinkat(target.parent.get(), target.name.constData(), flags) != 0)
        return fileSystemFailure();
    return Done{};
}

Result<Done> rename(const FolderEntry &source, const FolderEntry &destination)
{
    if (::renameat(source.parent.get(), source.name.constData(), destination.parent.get(), destination.name.constData())
        != 0)
        return fileSystemFailure();
    return Done{};
}

QCoro::Task<Result<Done>> copy(FolderEntry source, FolderEntry destination, StillAllowed stillAllowed)
{
    const auto file = openRegular(source);
    if (!file)
        co_return Failure{kNotCopyable};
    const auto temporary = FolderTemporary::create(destination.parent.get(), ".olva-copy-");
    if (!temporary)
        co_return fileSystemFailure();
    const UniqueFd out(::openat(temporary->fd(), "copy", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
        file->second.st_mode & kPermissionBits));
    if (!out.valid())
        co_return fileSystemFailure();
    QByteArray buffer(kCopyChunk, Qt::Uninitialized);
    qint64 sinceTurn = 0;
    for (;;) {
        const auto got = readSome(file->first.get(), buffer.data(), buffer.size());
        if (got < 0 || (got > 0 && !writeAll(out.get(), buffer.constData(), got)))
            co_return fileSystemFailure();
        if (got == 0)
            break;
        if (!stillAllowed())
            co_return Failure{kPermissionChanged};
        if ((sinceTurn += got) >= kCopySlice) {
            sinceTurn = 0;
            // A zero timer lets the page, a cancel or a withdrawal of access through.
            co_await QCoro::sleepFor(0ms);
            if (!stillAllowed())
                co_return Failure{kPermissionChanged};
        }
    }
    if (!stillAllowed())
        co_return Failure{kPermissionChanged};
    if (destination.status())
        co_return Failure{kDestinationExists};
    if (::renameat(temporary->fd(), "copy", destination.parent.get(), destination.name.constData()) != 0)
        co_return fileSystemFailure();
    co_return Done{};
}
} // namespace FolderActions
