#pragma once
// Which file a path names, so that a file can be removed only while the
// path still names the one that was read or written: a newer file put
// under the same name by someone else is left alone.

#include <QString>
#include <optional>
#include <sys/types.h>

namespace tikvane {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

// What the path itself names (a link is not followed); nothing when absent.
std::optional<FileIdentity> IdentityOfPath(const QString &path);
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

// Unlinks the path while it names `expected`. Between the check and the
// unlink there is no lock on a folder others may write: a file renamed
// into place in those microseconds is removed too. True when the path no
// longer names `expected` afterwards.
bool RemoveIfSameFile(const QString &path, const FileIdentity &expected);

} // namespace tikvane
