#include "computer/folder_path.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>

namespace {
const QString kNotRelative = QStringLiteral("Use a relative path inside the selected folder.");
const QString kOutside = QStringLiteral("Path is outside the selected folder.");
const QString kLinked = QStringLiteral("Linked paths are unavailable in folder mode.");
const QString kNoParent = QStringLiteral("The parent folder does not exist.");
const QString kMoved = QStringLiteral("Choose the folder again. Its location changed.");
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool hasForbiddenCharacter(const QString &segment)
{
    static const QString forbidden = QStringLiteral("<>:\"|?*\\");
    return std::any_of(
        segment.begin(), segment.end(), [](QChar c) { return c.unicode() < 32 || forbidden.contains(c); });
}

// Names that some systems reserve for devices, alone or with an extension.
bool isReservedName(const QString &segment)
{
    static const QRegularExpression reserved(QStringLiteral(u"^(con|prn|aux|nul|com[0-9¹²³]|lpt[0-9¹²³])(?:\\.|$)"),
        QRegularExpression::CaseInsensitiveOption);
    return reserved.match(segment).hasMatch();
}

bool isBadSegment(const QString &segment)
{
    return segment.trimmed().isEmpty() || segment == u"." || segment == u".." || segment.endsWith(u'.')
        || segment.endsWith(u' ') || hasForbiddenCharacter(segment) || isReservedName(segment);
}

std::optional<struct stat> statAt(int directory, const char *name)
{
    struct stat status { };
    if (::fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return status;
}

// The next directory on the way: it was a directory a moment ago, so failing now
// as a link or a non-directory means it was swapped.
Result<UniqueFd> openStep(int parent, const QByteArray &name)
{
    UniqueFd next(::openat(parent, name.constData(), kDirectoryFlags));
    if (next.valid())
        return next;
    if (errno == ELOOP || errno == ENOTDIR)
        return Failure{kLinked};
    if (errno == ENOENT)
        return Failure{kNoParent};
    return Failure{QString()};
}
} // namespace

std::optional<struct stat> FolderEntry::status() const
{
    if (name.isEmpty()) {
        struct stat status { };
        return ::fstat(parent.get(), &status) == 0 ? std::optional(status) : std::nullopt;
    }
    return statAt(parent.get(), name.constData());
}

UniqueFd FolderEntry::open(int flags, mode_t mode) const
{
    const char *entry = name.isEmpty() ? "." : name.constData();
    return UniqueFd(::openat(parent.get(), entry, flags | O_NOFOLLOW | O_CLOEXEC, mode));
}

std::optional<QString> relativePathRefusal(const QString &relative)
{
    const auto segments = relative.split(u'/');
    if (std::any_of(segments.begin(), segments.end(), isBadSegment))
        return kNotRelative;
    return std::nullopt;
}

Result<UniqueFd> openFolder(const QString &directory)
{
    if (QFileInfo(directory).canonicalFilePath() != directory)
        return Failure{kMoved};
    UniqueFd root(::open(QFile::encodeName(directory).constData(), kDirectoryFlags));
    if (!root.valid())
        return Failure{kMoved};
    return root;
}

Result<FolderEntry> resolveInFolder(const UniqueFd &root, const QString &directory, const QString &relative)
{
    const auto segments = relative == u"." ? QStringList() : relative.split(u'/');
    UniqueFd current(::fcntl(root.get(), F_DUPFD_CLOEXEC, 0));
    if (!current.valid())
        return Failure{QString()};
    const QString inside = directory.endsWith(u'/') ? directory : directory + u'/';
    QString path = directory;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        path = QDir::cleanPath(path + u'/' + segments[i]);
        if (!path.startsWith(inside))
            return Failure{kOutside};
        const auto name = QFile::encodeName(segments[i]);
        const auto status = statAt(current.get(), name.constData());
        if (status && S_ISLNK(status->st_mode))
            return Failure{kLinked};
        if (i + 1 == segments.size())
            return FolderEntry { std::move(current), name, path };
        if (!status || !S_ISDIR(status->st_mode))
            return Failure{kNoParent};
        auto next = openStep(current.get(), name);
        if (!next)
            return Failure{next.error()};
        current = std::move(next).value();
    }
    return FolderEntry { std::move(current), QByteArray(), path };
}
