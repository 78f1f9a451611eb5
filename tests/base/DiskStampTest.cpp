/*
 * Checks that a stamp of a file's bytes, size and modification time later reports a change only
 * when the bytes on disk differ. stampOf takes the bytes last read and the path. diskChangeOf
 * compares the file as it is now against that stamp and gives whether it changed and its current
 * size, which is -1 once the file is gone. A default stamp is null and never reports a change.
 */
#include "base/DiskStamp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace kelvane::base;

namespace {

void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// setFileTime works on an open file, so the file is opened read-write only to set its time.
void setTime(const QString& path, const QDateTime& time) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

// A file stamped as "int a;\r\n" (8 bytes), then changed behind the editor's back.
TEST(DiskStampTest, AChangeIsAChangeOfTheBytesWhateverTheTimeSays) {
    const QByteArray stamped = "int a;\r\n";
    // A minute in the past, so that later, 30 seconds on, is still past and distinct from then.
    const QDateTime then = QDateTime::currentDateTime().addSecs(-60);
    const QDateTime later = then.addSecs(30);
    const struct {
        const char* name;
        std::function<void(const QString&)> change;
        bool changed;
        qint64 sizeNow;
    } cases[] = {
        {"untouched", [](const QString&) {}, false, 8},
        {"a line appended", [&](const QString& p) { writeRaw(p, stamped + "x\n"); }, true, 10},
        {"cut short", [](const QString& p) { writeRaw(p, "int a;"); }, true, 6},
        {"emptied", [](const QString& p) { writeRaw(p, ""); }, true, 0},
        {"same size, other bytes, same time",
         [&](const QString& p) {
             // Same size and same time as the stamp, so only the bytes show the change.
             writeRaw(p, "int b;\r\n");
             setTime(p, then);
         },
         true, 8},
        {"same bytes written again, later",
         [&](const QString& p) {
             // The time moves but the bytes match, which counts as no change.
             writeRaw(p, stamped);
             setTime(p, later);
         },
         false, 8},
        {"removed", [](const QString& p) { QFile::remove(p); }, false, -1},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("main.c"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly written and stamped file, so no case inherits the
        // previous one's change.
        writeRaw(path, stamped);
        setTime(path, then);
        const DiskStamp stamp = stampOf(stamped, path);
        EXPECT_EQ(stamp.size, 8);
        EXPECT_EQ(stamp.modified, then);
        EXPECT_FALSE(stamp.isNull());

        c.change(path);

        const DiskChange now = diskChangeOf(stamp, path);
        EXPECT_EQ(now.changed, c.changed);
        EXPECT_EQ(now.size, c.sizeNow);
    }
}

TEST(DiskStampTest, NothingStampedIsNeverChanged) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("main.c"));
    writeRaw(path, "int a;\r\n");
    EXPECT_TRUE(DiskStamp().isNull());
    EXPECT_FALSE(diskChangeOf(DiskStamp(), path).changed);
}
