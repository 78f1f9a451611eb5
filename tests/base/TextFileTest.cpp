#include "base/TextFile.h"
#include "FullDisk.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kelvane::base;

namespace {

QByteArray bytesOf(const char* text, qsizetype size) {
    return QByteArray(text, size);
}

void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readRaw(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    return file.readAll();
}

// The permission bits of a folder or file, for everyone at once: the user who meets them may be
// the owner (a test run as a user) or another user (the unprivileged user of a root run).
constexpr QFileDevice::Permissions kReadable =
    QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kWritable =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
constexpr QFileDevice::Permissions kEnterable =
    QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// What a file operation run as the unprivileged user left: empty when it threw an IoError with
// runtimeText, else what it did instead.
template <typename Operation>
std::string refusedWith(const QString& path, const QString& runtimeText, Operation operation) {
    try {
        operation();
    } catch (const IoError& e) {
        if (e.runtimeText() == runtimeText) return {};
        return path.toStdString() + ": \"" + e.runtimeText().toStdString() + "\" instead of \"" +
               runtimeText.toStdString() + "\"\n";
    }
    return path.toStdString() + ": no IoError\n";
}

TEST(TextLinesTest, SplitsAtEveryKindOfLineEnd) {
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\n", {"a"}},
        {"a\r", {"a"}},
        {"\r\n", {""}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\r\n", {"a", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {bytesOf("a\0b\r\nc", 6), {"a"}},
        {bytesOf("a\r\0b", 4), {"a"}},
        {bytesOf("\0abc", 4), {}},
        {"\xe9t\xe9\r\n\xff", {QString::fromLatin1("\xe9t\xe9"), QString(QChar(0xFF))}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitTextLines(c.bytes), c.lines) << c.bytes.toPercentEncoding().toStdString();
}

TEST(TextLinesTest, ByteLinesKeepEveryByteAndTheirOwnLineEnds) {
    struct Case {
        QByteArray bytes;
        QList<QByteArray> texts;
        QList<QByteArray> ends;
    };
    const std::vector<Case> cases = {
        {"", {}, {}},
        {"a", {"a"}, {""}},
        {"a\r\n", {"a"}, {"\r\n"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}, {"\n", "\r", "\r\n", ""}},
        {"a\r\r\n", {"a", ""}, {"\r", "\r\n"}},
        {"a\n\rb", {"a", "", "b"}, {"\n", "\r", ""}},
        // A NUL is a byte of its line like any other: the lines after it stay.
        {bytesOf("a\0b\r\nc\n", 7), {bytesOf("a\0b", 3), "c"}, {"\r\n", "\n"}},
        {bytesOf("\0\n\0", 3), {bytesOf("\0", 1), bytesOf("\0", 1)}, {"\n", ""}},
        {"caf\xe9\ncaf\xc3\xa9\n", {"caf\xe9", "caf\xc3\xa9"}, {"\n", "\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toPercentEncoding().toStdString());
        const QList<ByteLine> lines = splitByteLines(c.bytes);
        QList<QByteArray> texts, ends;
        QByteArray joined;
        for (const ByteLine& line : lines) {
            texts << line.text;
            ends << line.end;
            joined += line.text + line.end;
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(joined, c.bytes);
    }
}

TEST(TextLinesTest, JoinsWithCrLfAfterEveryLine) {
    struct Case {
        QStringList lines;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {{QString::fromLatin1("\xe9t\xe9")}, "\xe9t\xe9\r\n"},
        {{QString(QChar(0x20AC)) + "5"}, "?5\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinTextLines(c.lines), c.bytes) << c.lines.join('|').toStdString();
}

TEST(TextLinesTest, EveryByteButLineEndsAndNulSurvivesAFileRoundTrip) {
    QByteArray line;
    for (int b = 1; b <= 0xFF; ++b) {
        if (b != '\r' && b != '\n') line.append(char(b));
    }
    const QByteArray bytes = line + "\r\n" + line + "\r\n";
    EXPECT_EQ(joinTextLines(splitTextLines(bytes)), bytes);
}

TEST(IoErrorTest, PutsThePathOnALineOfItsOwn) {
    const IoError withPath("File not found", QString::fromUtf8("/tmp/\xc3\xa9t\xc3\xa9/main.c"));
    EXPECT_STREQ(withPath.what(), "File not found\n/tmp/\xc3\xa9t\xc3\xa9/main.c");
    EXPECT_EQ(withPath.runtimeText(), "File not found");
    EXPECT_EQ(withPath.path(), QString::fromUtf8("/tmp/\xc3\xa9t\xc3\xa9/main.c"));
    EXPECT_EQ(withPath.message(), QString::fromUtf8("File not found\n/tmp/\xc3\xa9t\xc3\xa9/main.c"));

    const IoError withoutPath("I/O error 5", "");
    EXPECT_STREQ(withoutPath.what(), "I/O error 5");
    EXPECT_EQ(withoutPath.message(), "I/O error 5");
}

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList entries(const QString& dir = QString()) const {
        return QDir(dir.isEmpty() ? m_dir.path() : dir)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
};

TEST_F(TextFileTest, ReadsEveryByteAsStored) {
    QByteArray all;
    for (int b = 0; b <= 0xFF; ++b)
        all.append(char(b));
    writeRaw(path("all.bin"), all);
    writeRaw(path("empty.c"), "");
    EXPECT_EQ(readFileBytes(path("all.bin")), all);
    EXPECT_EQ(readFileBytes(path("empty.c")), QByteArray());
}

TEST_F(TextFileTest, ReadsOnlyTheStartOfALargeFile) {
    writeRaw(path("big.dat"), QByteArray("/dev/ttyUSB3\n") + QByteArray(3 * 1024 * 1024, 'x'));
    struct Case {
        qint64 limit;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {{0, ""}, {5, "/dev/"}, {13, "/dev/ttyUSB3\n"}, {15, "/dev/ttyUSB3\nxx"}};
    for (const Case& c : cases)
        EXPECT_EQ(readFileStart(path("big.dat"), c.limit), c.bytes) << c.limit;
    writeRaw(path("short.dat"), "ab\r\n");
    EXPECT_EQ(readFileStart(path("short.dat"), 65536), "ab\r\n");
    EXPECT_THROW(readFileStart(path("missing.dat"), 10), IoError);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    try {
        readFileStart(path("folder"), 10);
        ADD_FAILURE() << "a folder was read";
    } catch (const IoError& e) {
        EXPECT_EQ(e.runtimeText(), "File access denied");
    }
}

TEST_F(TextFileTest, ReadsTextLines) {
    writeRaw(path("main.c"), "int a;\r\n\r\nint b;\nint c;\r");
    EXPECT_EQ(readTextLines(path("main.c")), QStringList({"int a;", "", "int b;", "int c;"}));
}

TEST_F(TextFileTest, ReadFailuresNameTheCause) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    // Opening a named pipe would wait for a writer that never comes: the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.c")).constData(), 0644), 0);
    struct Case {
        QString path;
        QString runtimeText;
        QString reason; // the line after the path, if any
    };
    const std::vector<Case> cases = {
        {path("missing.c"), "File not found", ""},
        {path("nodir/main.c"), "File not found", ""},
        {path("folder"), "File access denied", "It is a folder, not a file."},
        {path("pipe.c"), "File access denied",
         "It is not a regular file (a named pipe, a device or a socket), so it is not read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            readFileBytes(c.path);
            ADD_FAILURE() << "no IoError";
        } catch (const IoError& e) {
            EXPECT_EQ(e.runtimeText(), c.runtimeText);
            EXPECT_EQ(e.path(), c.path);
            EXPECT_EQ(e.message(),
                      c.runtimeText + "\n" + c.path + (c.reason.isEmpty() ? "" : "\n" + c.reason));
        }
        EXPECT_THROW(readTextLines(c.path), IoError);
        QFile file(c.path);
        EXPECT_THROW(openForReading(file), IoError);
    }
    writeRaw(path("plain.c"), "x");
    ASSERT_TRUE(QFile::link(path("plain.c"), path("link.c")));
    EXPECT_TRUE(isRegularFile(path("plain.c")));
    EXPECT_TRUE(isRegularFile(path("link.c"))) << "a link to a file reads as the file";
    EXPECT_FALSE(isRegularFile(path("pipe.c")));
    EXPECT_FALSE(isRegularFile(path("folder")));
}

TEST_F(TextFileTest, ReadingAnUnreadableFileIsAccessDenied) {
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), kReadable | kEnterable | QFileDevice::WriteOwner));
    writeRaw(path("secret.c"), "x");
    writeRaw(path("public.c"), "y");
    ASSERT_TRUE(QFile::setPermissions(path("secret.c"), QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(path("public.c"), kReadable));
    EXPECT_TRUE(runUnprivileged([this] {
        // The folder is open to the user: only the file's own bits refuse it.
        std::string failures;
        if (readFileBytes(path("public.c")) != "y") failures += "public.c read wrong\n";
        return failures + refusedWith(path("secret.c"), "File access denied",
                                      [this] { readFileBytes(path("secret.c")); });
    }));
}

TEST_F(TextFileTest, WriteCreatesOrReplacesTheWholeFile) {
    writeFileAtomically(path("new.bin"), QByteArray("\x00\x01\r\n", 4));
    EXPECT_EQ(readRaw(path("new.bin")), QByteArray("\x00\x01\r\n", 4));

    writeRaw(path("main.c"), "old content that is longer than the new one\r\n");
    writeFileAtomically(path("main.c"), "new\r\n");
    EXPECT_EQ(readRaw(path("main.c")), "new\r\n");

    writeTextLines(path("lines.c"), {"a", "", QString::fromLatin1("\xe9")});
    EXPECT_EQ(readRaw(path("lines.c")), "a\r\n\r\n\xe9\r\n");

    // No temporary file is left behind.
    EXPECT_EQ(entries(), QStringList({"lines.c", "main.c", "new.bin"}));
}

TEST_F(TextFileTest, FailedWritesLeaveEverythingAsItWas) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    writeRaw(path("folder/keep.c"), "keep");
    writeRaw(path("plain.c"), "plain");
    struct Case {
        QString path;
        QString runtimeText;
    };
    const std::vector<Case> cases = {
        {path("nodir/main.c"), "Cannot create file"},
        {path("plain.c/main.c"), "Cannot create file"},
        {path("folder"), "File access denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            writeFileAtomically(c.path, "new");
            ADD_FAILURE() << "no IoError";
        } catch (const IoError& e) {
            EXPECT_EQ(e.runtimeText(), c.runtimeText);
            EXPECT_EQ(e.path(), c.path);
        }
        EXPECT_THROW(writeTextLines(c.path, {"new"}), IoError);
    }
    EXPECT_EQ(entries(), QStringList({"folder", "plain.c"}));
    EXPECT_EQ(entries(path("folder")), QStringList({"keep.c"}));
    EXPECT_EQ(readRaw(path("folder/keep.c")), "keep");
    EXPECT_EQ(readRaw(path("plain.c")), "plain");
}

TEST_F(TextFileTest, WritesRefusedByPermissionsLeaveTheOldFile) {
    // The user may write in the test folder itself, so what refuses a write below is the locked
    // folder or the file's own bits.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), kReadable | kWritable | kEnterable));
    const QFileDevice::Permissions locked = kReadable | kEnterable;
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("locked"));
    writeRaw(path("locked/main.c"), "old");
    writeRaw(path("readonly.c"), "old");
    // The file in the locked folder is itself writable: writing into it directly is what must not happen.
    ASSERT_TRUE(QFile::setPermissions(path("locked/main.c"), kReadable | kWritable));
    ASSERT_TRUE(QFile::setPermissions(path("locked"), locked));
    ASSERT_TRUE(QFile::setPermissions(path("readonly.c"), kReadable));
    struct Case {
        QString path;
        QString runtimeText;
    };
    const std::vector<Case> cases = {
        {path("locked/main.c"), "Cannot create file"},
        {path("locked/new.c"), "Cannot create file"},
        {path("readonly.c"), "File access denied"},
    };
    EXPECT_TRUE(runUnprivileged([&] {
        std::string failures;
        writeFileAtomically(path("free.c"), "new");
        for (const Case& c : cases)
            failures += refusedWith(c.path, c.runtimeText, [&c] { writeFileAtomically(c.path, "new"); });
        return failures;
    }));
    EXPECT_EQ(readRaw(path("free.c")), "new") << "the folder itself was writable";
    EXPECT_EQ(readRaw(path("locked/main.c")), "old");
    EXPECT_EQ(readRaw(path("readonly.c")), "old");
    EXPECT_EQ(entries(path("locked")), QStringList({"main.c"}));
    QFile::setPermissions(path("locked"), locked | QFileDevice::WriteOwner);
}

// On a full disk the write fails whole: the old file stays as it was, no temporary file is left,
// and the error says why. Small files are the ones a buffered write used to lose silently.
TEST_F(TextFileTest, AFullDiskLeavesTheOldFileAndSaysWhy) {
    FullDisk disk(m_dir.path());
    if (!disk.usable()) GTEST_SKIP() << disk.whyNot().toStdString();
    const QByteArray old = "int old;\r\n";
    struct Case {
        int size;       // of the new content
        long long left; // bytes still free when writing
    };
    const Case cases[] = {{1, 0}, {4096, 0}, {16 * 1024, 0}, {16 * 1024, 4096}, {300 * 1024, 8192}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes onto " << c.left << " free");
        disk.clear();
        writeRaw(path("main.c"), old);
        disk.fill(c.left);
        try {
            writeFileAtomically(path("main.c"), QByteArray(c.size, 'n'));
            ADD_FAILURE() << "the write reported success";
        } catch (const IoError& e) {
            EXPECT_TRUE(e.runtimeText().startsWith("I/O error")) << e.what();
            EXPECT_EQ(e.path(), path("main.c"));
            EXPECT_TRUE(e.message().contains("No space left on device")) << e.what();
        }
        EXPECT_EQ(readRaw(path("main.c")), old);
        EXPECT_EQ(entries(), QStringList({"main.c", "zz-filler"})) << "a temporary file was left";
    }
    disk.clear();
    writeTextLines(path("main.c"), {"int new;"});
    EXPECT_EQ(readRaw(path("main.c")), "int new;\r\n") << "with room again, the write goes through";
}

// Some file systems only say at fsync that the bytes found no room or could not be written; a
// tmpfs refuses in write() already, so the disk's answer is put in place of the call itself.
TEST_F(TextFileTest, AFailingSyncLeavesTheOldFileAndNoTemporaryFile) {
    struct FailingSync {
        static int noSpace(int) {
            errno = ENOSPC;
            return -1;
        }
        static int ioError(int) {
            errno = EIO;
            return -1;
        }
    };
    struct Case {
        const char* name;
        QByteArray old; // empty: no file before
        FileSync sync;
        const char* reason;
    };
    const Case cases[] = {
        {"main.c", "int old;\r\n", FailingSync::noSpace, "No space left on device"},
        {"main.c", "int old;\r\n", FailingSync::ioError, "Input/output error"},
        {"new.c", "", FailingSync::ioError, "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.reason);
        if (!c.old.isEmpty()) writeRaw(path(c.name), c.old);
        const FileSync before = setFileSync(c.sync);
        try {
            writeFileAtomically(path(c.name), "int new;\r\n");
            ADD_FAILURE() << "the write reported success";
        } catch (const IoError& e) {
            EXPECT_EQ(e.runtimeText(), "I/O error 2");
            EXPECT_EQ(e.path(), path(c.name));
            EXPECT_EQ(e.message(), "I/O error 2\n" + path(c.name) + "\n" + c.reason);
        }
        setFileSync(before);
        if (!c.old.isEmpty()) {
            EXPECT_EQ(readRaw(path(c.name)), c.old);
        }
        EXPECT_EQ(entries(), QStringList({"main.c"})) << "a temporary or half-made file was left";
    }
    writeFileAtomically(path("main.c"), "int new;\r\n");
    EXPECT_EQ(readRaw(path("main.c")), "int new;\r\n") << "with the disk's own fsync, the write goes through";
}

TEST(EditorTextTest, ConvertsBetweenFileBytesAndEditorText) {
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\r\n\r\n", "a\n\n"},
        {"\xe9\xff\x01", QString::fromLatin1("\xe9\xff\x01")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromFileBytes(c.bytes), c.text) << c.bytes.toPercentEncoding().toStdString();
        EXPECT_EQ(toCrLfBytes(c.text), c.bytes) << c.bytes.toPercentEncoding().toStdString();
    }
}

TEST(EditorTextTest, ReadsAnyLineEndAndStopsAtNul) {
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {"a\nb", "a\nb"},
        {"a\rb\r", "a\nb\n"},
        {"a\r\r\nb", "a\n\nb"},
        {"a\n\rb", "a\n\nb"},
        {bytesOf("a\r\n\0b\r\n", 6), "a\n"},
        {bytesOf("\0a", 2), ""},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(fromFileBytes(bytes), text) << bytes.toPercentEncoding().toStdString();
}

TEST(EditorTextTest, WritesLatin1WithCrLf) {
    EXPECT_EQ(toCrLfBytes("a\n\nb"), "a\r\n\r\nb");
    EXPECT_EQ(toCrLfBytes(QString(QChar(0x20AC)) + "\n"), "?\r\n");
}

TEST(EditorTextTest, FileBytesSurviveTheEditorExactly) {
    QByteArray line;
    for (int b = 1; b <= 0xFF; ++b) {
        if (b != '\r' && b != '\n') line.append(char(b));
    }
    const QByteArray crLf = line + "\r\n" + line + "\r\n" + line;
    EXPECT_EQ(toCrLfBytes(fromFileBytes(crLf)), crLf);

    QByteArray lfOnly = crLf;
    lfOnly.replace("\r\n", "\n");
    EXPECT_EQ(toCrLfBytes(fromFileBytes(lfOnly)), crLf);
}

} // namespace
