#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What a file held when the editor last read or wrote it, so that a save can tell whether another
// program has changed the file since (a line appended in a terminal, another editor's save). A
// change is a change of the bytes: the size, and where the size is the same, a hash of the
// content. The time alone decides nothing: a rewrite within the file system's time granularity
// keeps it, and a file only touched still holds what the editor wrote. It tells the user when.
namespace kelvane::base {

struct DiskStamp {
    qint64 size = -1;   // -1: nothing stamped
    QDateTime modified; // the file's time when stamped
    QByteArray hash;    // SHA-256 of its bytes
    bool isNull() const { return size < 0; }
};

// The stamp of bytes just read from or written to path; the time is the file's own.
DiskStamp stampOf(const QByteArray& bytes, const QString& path);

// A file as it lies now, against its stamp.
struct DiskChange {
    bool changed = false; // it holds other bytes than the stamp says
    qint64 size = -1;     // its size now; -1 when it is gone
    QDateTime modified;   // its time now
};

// Whether path holds other bytes than stamp says. Not changed: a null stamp, a file that is gone
// (nothing there to lose) or one that cannot be read to compare (a write says why it fails).
DiskChange diskChangeOf(const DiskStamp& stamp, const QString& path);

} // namespace kelvane::base
