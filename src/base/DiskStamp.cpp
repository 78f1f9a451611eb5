#include "base/DiskStamp.h"

#include "base/TextFile.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace kelvane::base {

namespace {

QByteArray hashOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

DiskStamp stampOf(const QByteArray& bytes, const QString& path) {
    return DiskStamp{bytes.size(), QFileInfo(path).lastModified(), hashOf(bytes)};
}

DiskChange diskChangeOf(const DiskStamp& stamp, const QString& path) {
    const QFileInfo file(path);
    if (stamp.isNull() || !file.exists()) return {};
    DiskChange now{false, file.size(), file.lastModified()};
    // Another size is a change without reading a byte: the file may have grown far beyond the editor.
    if (now.size != stamp.size) {
        now.changed = true;
        return now;
    }
    try {
        now.changed = hashOf(readFileBytes(path)) != stamp.hash;
    } catch (const IoError&) {
        // Unreadable now: nothing to compare; the write will meet the same trouble and say so.
    }
    return now;
}

} // namespace kelvane::base
