/*
 * Checks the pieces a batch list is built from: whether a file is an executable to load or data to
 * dload, how a path becomes a batch-line name relative to the working directory, the text of load
 * and dload lines, how a typed address is parsed and checked against a file's size, and how an
 * edited line is checked. The Entry fixture writes files into a temporary directory that serves as
 * the working directory. The other suites call the static functions alone. Each table-driven test
 * traces its case name, so a failure names the row.
 */
#include "link/BatchEntry.h"
#include "DownloadElf.h"
#include "DownloadExe.h"
#include "TestBytes.h"
#include "base/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kelvane::link::BatchEntry;
using kelvane::link::BatchPlan;

namespace {

// Fixture whose temporary directory stands as the working directory that names are made relative
// to.
class Entry : public ::testing::Test {
protected:
    // Every test here writes into dir, so an invalid one stops the test before any case runs.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir.path()).filePath(name);
        // mkpath makes any parent folders first, so names such as Tim/Sprite.TIM land in
        // subdirectories.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // EXPECT_TRUE rather than ASSERT_TRUE, because gtest's fatal assertions only compile in
        // functions returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

// An ELF with one 100-byte segment at 0x80100000 and the entry at its start. Only the machine
// field varies: 8 is EM_MIPS in the ELF standard.
QByteArray elfBytes(std::uint16_t machine) {
    DownloadElf elf;
    elf.machine = machine;
    elf.entry = 0x80100000u;
    elf.segments = {DownloadElf::Segment{0x80100000u, pattern(100, 1)}};
    return elf.bytes();
}

// An ECOFF with one 64-byte .text section placed at, and entered at, the given address, so a case
// can move the whole program in or out of memory.
QByteArray ecoffBytes(std::uint32_t address) {
    DownloadExe exe;
    exe.sectionCount = 1;
    exe.entry = address;
    exe.sections.push_back({QStringLiteral(".text"), address, pattern(64, 2)});
    return exe.bytes();
}

// An extensionless ELF counts as an executable just as a .exe ECOFF does. A 10-byte file, an empty
// one and a 3000-byte file that is no executable all go as data.
TEST_F(Entry, ExecutablesAreLoadedAndEveryOtherFileIsData) {
    struct Case {
        const char* name;
        QByteArray bytes;
        BatchEntry::Kind kind;
    };
    const Case cases[] = {
        {"prog", elfBytes(8), BatchEntry::Kind::Executable},
        {"main.exe", ecoffBytes(0x80140000u), BatchEntry::Kind::Executable},
        {"short.dat", pattern(10, 3), BatchEntry::Kind::DataFile},
        {"empty.dat", QByteArray(), BatchEntry::Kind::DataFile},
        {"sprite.tim", pattern(3000, 4), BatchEntry::Kind::DataFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BatchEntry::kindOf(write(QString::fromLatin1(c.name), c.bytes)), c.kind);
    }
}

// A file that parses as an executable but cannot be loaded throws IoError instead of falling back
// to data. The cases are an x86 ELF and an ECOFF at 0xBFC00000; a path with no file throws too.
TEST_F(Entry, AnExecutableNoLoadWouldTakeIsRefusedAtOnce) {
    const char* names[] = {"pc-prog", "rom.exe", "nothere"};
    write(QStringLiteral("pc-prog"), elfBytes(3)); // EM_386
    write(QStringLiteral("rom.exe"), ecoffBytes(0xBFC00000u));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_THROW(BatchEntry::kindOf(QDir(dir.path()).filePath(QString::fromLatin1(name))),
                     kelvane::base::IoError);
    }
}

// nameFor strips the working directory and turns slashes into backslashes. Paths outside it come
// back whole, including root-other/main, which shares root as a text prefix but is a different
// directory.
TEST_F(Entry, NamesAreRelativeWithBackslashesInsideTheWorkingDirectory) {
    const QString root = dir.path();
    struct Case {
        QString path;
        QString name;
    };
    const Case cases[] = {
        {root + "/main", "main"},
        {root + "/tim/sprite.tim", "tim\\sprite.tim"},
        {root + "/a/b/c.dat", "a\\b\\c.dat"},
        {"/elsewhere/x/main", "/elsewhere/x/main"},
        {root + "-other/main", root + "-other/main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(BatchEntry::nameFor(c.path, root), c.name);
    }
    // The name finds the file again, as a send looks it up.
    const QString path = write(QStringLiteral("Tim/Sprite.TIM"), pattern(10, 1));
    // Round trip: the name nameFor gives, put in a dload line and parsed back against root, yields
    // the path that was written.
    EXPECT_EQ(kelvane::link::BatchStep::parse(
                  BatchEntry::dataLine(BatchEntry::nameFor(path, root), 0x80180000u), root)
                  .path,
              path);
}

// Addresses are written as eight upper-case hex digits, so 0x801ffff6 becomes 801FFFF6 and 0x1234
// becomes 00001234. A path holding @ is refused, since @ separates the fields of a batch line.
TEST(BatchEntryLines, AreWrittenInTheBatchLineForms) {
    EXPECT_EQ(BatchEntry::loadLine(QStringLiteral("main")), QStringLiteral("load@main"));
    EXPECT_EQ(BatchEntry::dataLine(QStringLiteral("tim\\a.tim"), 0x80180000u),
              QStringLiteral("dload@tim\\a.tim@80180000"));
    EXPECT_EQ(BatchEntry::dataLine(QStringLiteral("a"), 0x801ffff6u), QStringLiteral("dload@a@801FFFF6"));
    EXPECT_EQ(BatchEntry::addressText(0x1234u), QStringLiteral("00001234"));
    EXPECT_TRUE(BatchEntry::nameRefusal(QStringLiteral("/home/me/main")).isEmpty());
    EXPECT_EQ(BatchEntry::nameRefusal(QStringLiteral("/home/me@work/main")).title,
              QStringLiteral("Batch Error"));
}

// parseAddress trims spaces and takes an optional 0x or 0X, then up to eight hex digits and
// nothing else. Nine digits, a sign, an inner space, an h suffix or no digits at all give nullopt.
TEST(BatchEntryAddress, OnlyHexadecimalDigitsMakeAnAddress) {
    struct Case {
        const char* typed;
        std::optional<std::uint32_t> address;
    };
    const Case cases[] = {
        {"80180000", 0x80180000u},   {"0x80180000", 0x80180000u},
        {" 801fFff6 ", 0x801ffff6u}, {"0X1", 0x1u},
        {"", std::nullopt},          {"0x", std::nullopt},
        {"8018zz00", std::nullopt},  {"123456789", std::nullopt},
        {"+8018", std::nullopt},     {"80 18", std::nullopt},
        {"-1", std::nullopt},        {"80180000h", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(BatchEntry::parseAddress(QString::fromLatin1(c.typed)), c.address);
    }
}

// A data file's address is checked with its size against the console's 2 MiB at 0x80000000.
TEST_F(Entry, AnAddressIsCheckedWithTheFilesSize) {
    // 100 bytes, so an address passes only if it and the 99 bytes after it lie within 0x80000000
    // to 0x801FFFFF.
    const QString path = write(QStringLiteral("back.tim"), pattern(100, 5));
    struct Case {
        const char* typed;
        const char* title; // empty: taken
    };
    // 801FFF9C plus 99 is 0x801FFFFF. One higher puts the last byte at 0x80200000, outside.
    // 7FFFFFFF and 1F0000 fall below the base, and text that does not parse is refused before any
    // range check.
    const Case cases[] = {
        {"80180000", ""},
        {"80000000", ""},
        {"801FFF9C", ""}, // the last byte at 0x801FFFFF
        {"801FFF9D", "Address Outside Memory"},
        {"7FFFFFFF", "Address Outside Memory"},
        {"1F0000", "Address Outside Memory"},
        {"80200000", "Address Outside Memory"},
        {"zz", "Address Not Hexadecimal"},
        {"", "Address Not Hexadecimal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(BatchEntry::addressRefusal(QString::fromLatin1(c.typed), path, dir.path()).title,
                  QString::fromLatin1(c.title));
    }
}

// The check of an edited line is the one a send makes, less what needs the file.
TEST(BatchLineRefusal, TakesBatchLinesAndNamesWhatIsWrong) {
    struct Case {
        const char* line;
        const char* title; // empty: taken
    };
    // Lines are checked without the file. A dload with its address empty or absent, an address
    // below memory, an unknown command or text with no command are refused; go is taken in either
    // case.
    const Case cases[] = {
        {"load@main", ""},
        {"go", ""},
        {"Go", ""},
        {"dload@tim\\a.tim@80180000", ""},
        {"load@nothere", ""}, // files are looked for when sent
        {"", "Batch Error"},
        {"main.c", "Batch Error"},
        {"dload@a.tim@", "Address Missing"},
        {"dload@a.tim", "Address Missing"},
        {"dload@a.tim@1000", "Address Outside Memory"},
        {"run@main", "Command Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(BatchPlan::lineRefusal(QString::fromLatin1(c.line), 3, QStringLiteral("/tmp")).title,
                  QString::fromLatin1(c.title));
    }
    // The line number passed in, 3, and the line itself appear in the refusal text, followed by
    // the three accepted forms.
    EXPECT_EQ(BatchPlan::lineRefusal(QStringLiteral("main.c"), 3, QStringLiteral("/tmp")).text,
              QStringLiteral("Line 3 of the list is not a batch line:\nmain.c\n\nBatch lines read "
                             "dload@file@address, load@file or go."));
}

} // namespace
