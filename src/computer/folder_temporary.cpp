#include "computer/folder_temporary.h"

#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
constexpr int kAttempts = 16;

QByteArray randomSuffix()
{
    const auto value = QRandomGenerator::system()->generate64();
    return QByteArray::number(value, 36);
}

// Removes what the directory holds, one level: only the operation's own file lives there.
void emptyDirectory(int directory)
{
    UniqueFd listing(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR *entries = listing.valid() ? ::fdopendir(listing.get()) : nullptr;
    if (!entries)
        return;
    listing.release(); // the listing owns it now
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            ::unlinkat(directory, name.constData(), 0);
    }
    ::closedir(entries);
}
} // namespace

std::optional<FolderTemporary> FolderTemporary::create(int parent, const QByteArray &prefix)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const auto name = prefix + randomSuffix();
        if (::mkdirat(parent, name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        UniqueFd fd(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid()) {
            ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
            return std::nullopt;
        }
        return FolderTemporary(parent, name, std::move(fd));
    }
    return std::nullopt;
}

FolderTemporary::FolderTemporary(int parent, QByteArray name, UniqueFd fd)
    : m_parent(parent)
    , m_name(std::move(name))
    , m_fd(std::move(fd))
{
}

FolderTemporary::~FolderTemporary()
{
    if (!m_fd.valid())
        return;
    emptyDirectory(m_fd.get());
    ::unlinkat(m_parent, m_name.constData(), AT_REMOVEDIR);
}
