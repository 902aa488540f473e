#pragma once
// Replaces a file's content as a whole: the data goes to a temporary file in
// the same folder, which is then renamed over the old one. A crash at any
// moment leaves either the old or the new file, never a torn one.

#include <QByteArray>
#include <QString>
#include <functional>
#include <span>

namespace tikvane {

// `durable` also waits for the data to reach the disk before the rename
// (survives a power cut, costs a disk flush). The file keeps the
// permissions of the one it replaces. A symbolic link is kept: the file it
// points to is replaced. Every write has a temporary file of its own
// (the path, a unique part and ".tmp~"), so writers never share one; one
// left behind by a writer that died is removed by the next write.
// On failure `error` (when given) gets the system's reason.
bool WriteFileAtomically(const QString &path, const QByteArray &data, bool durable = true, QString *error = nullptr);
// The same for a content given as pieces, written in order.
bool WriteFileAtomically(const QString &path, std::span<const QByteArrayView> pieces, bool durable = true,
                         QString *error = nullptr);

// An open file whose bytes were read into [base, base + size): a piece
// lying there is copied from the file, at its offset from base, not from
// memory (which may have been given back meanwhile). Once the pieces are
// written, `unchanged` says whether the file still holds what was read;
// false stops the write, and the file written over stays as it was.
struct PieceSource {
    int fd = -1;
    const char *base = nullptr;
    qsizetype size = 0;
    std::function<bool()> unchanged;
};
bool WriteFileAtomically(const QString &path, std::span<const QByteArrayView> pieces, const PieceSource &source,
                         bool durable = true, QString *error = nullptr);

// The file a path finally names once symbolic links are followed (the
// path itself when it is no link); a dangling link gives its target.
QString FollowLinks(const QString &path);

} // namespace tikvane
