#pragma once

#include "computer/unique_fd.h"

#include <QByteArray>

#include <optional>

// A new private directory next to an entry (".olva-edit-…", ".olva-copy-…") where new
// content is prepared before one rename puts it in place. It is removed, with what is
// left in it, when its owner goes, whether the operation succeeded or not.
class FolderTemporary final {
public:
    // Creates it in the open directory `parent`, which must stay open while it lives;
    // nothing when that fails.
    static std::optional<FolderTemporary> create(int parent, const QByteArray &prefix);

    FolderTemporary(FolderTemporary &&other) noexcept = default;
    FolderTemporary &operator=(FolderTemporary &&) = delete;
    FolderTemporary(const FolderTemporary &) = delete;
    FolderTemporary &operator=(const FolderTemporary &) = delete;
    ~FolderTemporary();

    int fd() const { return m_fd.get(); }
    const QByteArray &name() const { return m_name; }

private:
    FolderTemporary(int parent, QByteArray name, UniqueFd fd);

    int m_parent;
    QByteArray m_name;
    UniqueFd m_fd;
};
