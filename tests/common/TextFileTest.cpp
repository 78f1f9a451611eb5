#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

using namespace kelvane::common;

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

// Root may read and write anything, so permission failures cannot be made to happen.
bool runningAsRoot() {
    return geteuid() == 0;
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

TEST_F(TextFileTest, ReadsTextLines) {
    writeRaw(path("main.c"), "int a;\r\n\r\nint b;\nint c;\r");
    EXPECT_EQ(readTextLines(path("main.c")), QStringList({"int a;", "", "int b;", "int c;"}));
}

TEST_F(TextFileTest, ReadFailuresNameTheCause) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    struct Case {
        QString path;
        QString runtimeText;
    };
    const std::vector<Case> cases = {
        {path("missing.c"), "File not found"},
        {path("nodir/main.c"), "File not found"},
        {path("folder"), "File access denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            readFileBytes(c.path);
            ADD_FAILURE() << "no IoError";
        } catch (const IoError& e) {
            EXPECT_EQ(e.runtimeText(), c.runtimeText);
            EXPECT_EQ(e.path(), c.path);
            EXPECT_EQ(e.message(), c.runtimeText + "\n" + c.path);
        }
        EXPECT_THROW(readTextLines(c.path), IoError);
    }
}

TEST_F(TextFileTest, ReadingAnUnreadableFileIsAccessDenied) {
    if (runningAsRoot()) GTEST_SKIP() << "root reads every file";
    writeRaw(path("secret.c"), "x");
    ASSERT_TRUE(QFile::setPermissions(path("secret.c"), QFileDevice::WriteOwner));
    try {
        readFileBytes(path("secret.c"));
        ADD_FAILURE() << "no IoError";
    } catch (const IoError& e) {
        EXPECT_EQ(e.runtimeText(), "File access denied");
    }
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
    if (runningAsRoot()) GTEST_SKIP() << "root writes everywhere";
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("locked"));
    writeRaw(path("locked/main.c"), "old");
    writeRaw(path("readonly.c"), "old");
    ASSERT_TRUE(QFile::setPermissions(path("locked"), readOnly));
    ASSERT_TRUE(QFile::setPermissions(path("readonly.c"), QFileDevice::ReadOwner));
    struct Case {
        QString path;
        QString runtimeText;
    };
    // The file in the locked folder is itself writable: writing into it directly is what must not happen.
    const std::vector<Case> cases = {
        {path("locked/main.c"), "Cannot create file"},
        {path("locked/new.c"), "Cannot create file"},
        {path("readonly.c"), "File access denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            writeFileAtomically(c.path, "new");
            ADD_FAILURE() << "no IoError";
        } catch (const IoError& e) {
            EXPECT_EQ(e.runtimeText(), c.runtimeText);
        }
    }
    EXPECT_EQ(readRaw(path("locked/main.c")), "old");
    EXPECT_EQ(readRaw(path("readonly.c")), "old");
    EXPECT_EQ(entries(path("locked")), QStringList({"main.c"}));
    QFile::setPermissions(path("locked"), readOnly | QFileDevice::WriteOwner);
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
