/*
 * Tests for the cross-compiler helpers, each table-driven through gtest's value parameters: the
 * PATH search for a little-endian MIPS gcc, the shell command written as make's CC, the console
 * headers folder, and the choice between the user's CC, a configured command and a found compiler.
 * CompilerSearch builds a temporary root of fake compilers and makes it the current directory, so
 * the relative PATH entries in its table would resolve if the search did not skip them. Each row
 * of that table plants its entries, turns its short path text into real directories and compares
 * the result against a path under the same root. The last test runs the found command through make
 * on a tiny program and reads the ELF header of what it produced.
 */
#include "toolchain/CrossCompiler.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <vector>

using namespace kelvane::toolchain;

namespace {

// The options exactly as the user guide tells the user to export them.
const QString kGuideOptions = QStringLiteral(
    "-march=r3000 -msoft-float -mno-abicalls -fno-pic -G0 -ffreestanding -nostdlib -static -no-pie "
    "-Wl,-N,-e,main,--build-id=none");

// The kinds of entry plant can make: Plain is the same script as Executable without execute bits,
// Link points at an executable it also plants, BrokenLink points at a path that is never created.
enum class Entry { Executable, Plain, Directory, Link, BrokenLink };

struct Planted {
    const char* path; // under the test's root: "a/mipsel-linux-gnu-gcc"
    Entry what;
};

// One row of the search table: the entries to plant, the PATH text to search, and the path that
// must come back.
struct FindCase {
    const char* name;
    std::vector<Planted> planted;
    const char* searchPath; // "a:b": directories under the root; "=x" is x as written
    const char* expected;   // under the root, or "" for none
};

// gtest finds this overload and prints the row's name in failure output in place of a byte dump of
// the struct.
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

// A root holding fake compilers, current while the test runs so that relative entries would
// find them.
class CompilerSearch : public ::testing::TestWithParam<FindCase> {
protected:
    // TearDown restores the old directory before m_root is destroyed, so later tests never run
    // inside a removed folder.
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_root.path());
    }
    void TearDown() override { QDir::setCurrent(m_oldCwd); }

    // Joins with a single '/' and does no cleaning. In the trailing-slash row the PATH entry
    // becomes root/a/ while the expected path is root/a/mipsel-elf-gcc, so the search must not
    // return a doubled slash.
    QString at(const QString& path) const { return m_root.path() + QLatin1Char('/') + path; }

    // The parent folder is made first, so a row can name entries in folders that do not exist yet.
    void plant(const Planted& p) {
        const QString path = at(QString::fromLatin1(p.path));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        switch (p.what) {
        case Entry::Directory:
            ASSERT_TRUE(QDir().mkpath(path));
            return;
        case Entry::Link: {
            const QString target = at(QStringLiteral("real/gcc-12"));
            // The target is planted before the link, so the link resolves to a real executable.
            plant({"real/gcc-12", Entry::Executable});
            ASSERT_TRUE(QFile::link(target, path));
            return;
        }
        case Entry::BrokenLink:
            ASSERT_TRUE(QFile::link(at(QStringLiteral("nowhere/gcc")), path));
            return;
        case Entry::Executable:
        case Entry::Plain: {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The script's content does not matter: only the permission bits below tell Executable
            // from Plain.
            f.write("#!/bin/sh\nexit 0\n");
            f.close();
            QFile::Permissions perms =
                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
            if (p.what == Entry::Executable) perms |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
            ASSERT_TRUE(f.setPermissions(perms));
            return;
        }
        }
    }

    // Maps each entry: "=x" is kept as x, an empty entry stays empty, and anything else is put
    // under the root. For example, "::=.:=a:=./a" becomes "::.:a:./a", which is empty and relative
    // entries only.
    QString searchPath(const char* dirsText) const {
        QStringList dirs;
        for (const QString& d : QString::fromLatin1(dirsText).split(QLatin1Char(':')))
            dirs << (d.startsWith(QLatin1Char('=')) ? d.mid(1) : d.isEmpty() ? d : at(d));
        return dirs.join(QLatin1Char(':'));
    }

    QTemporaryDir m_root;
    QString m_oldCwd;
};

// An ASSERT inside plant returns only from plant, so HasFatalFailure is checked to stop before
// searching a half-built tree.
TEST_P(CompilerSearch, FindsTheFirstUsableCompiler) {
    const FindCase& c = GetParam();
    for (const Planted& p : c.planted) {
        plant(p);
        if (HasFatalFailure()) return;
    }
    const QString expected = *c.expected ? at(QString::fromLatin1(c.expected)) : QString();
    EXPECT_EQ(findCrossCompiler(searchPath(c.searchPath)), expected);
}

// Taken together, the rows require that a name's rank beats directory order, and that within one
// name the earlier directory wins. Entries that are not runnable files (plain files, directories,
// broken links) are passed over, and a link is returned under its own path, not its target's. The
// bare-metal row puts mipsel-none-elf-gcc ahead of mipsel-elf-gcc, which is ahead of
// mipsel-unknown-elf-gcc.
INSTANTIATE_TEST_SUITE_P(
    Table, CompilerSearch,
    ::testing::Values(
        FindCase{"nothing on the path", {{"a/gcc", Entry::Executable}}, "a:b", ""},
        FindCase{"Debian's compiler",
                 {{"b/mipsel-linux-gnu-gcc", Entry::Executable}},
                 "a:b",
                 "b/mipsel-linux-gnu-gcc"},
        FindCase{"Debian's wins though later on the path",
                 {{"a/mipsel-elf-gcc", Entry::Executable}, {"b/mipsel-linux-gnu-gcc", Entry::Executable}},
                 "a:b",
                 "b/mipsel-linux-gnu-gcc"},
        FindCase{"bare-metal names in their order",
                 {{"a/mipsel-unknown-elf-gcc", Entry::Executable},
                  {"a/mipsel-elf-gcc", Entry::Executable},
                  {"b/mipsel-none-elf-gcc", Entry::Executable}},
                 "a:b",
                 "b/mipsel-none-elf-gcc"},
        FindCase{"the last name",
                 {{"b/mipsel-unknown-elf-gcc", Entry::Executable}},
                 "a:b",
                 "b/mipsel-unknown-elf-gcc"},
        FindCase{
            "the earlier directory for one name",
            {{"a/mipsel-linux-gnu-gcc", Entry::Executable}, {"b/mipsel-linux-gnu-gcc", Entry::Executable}},
            "b:a",
            "b/mipsel-linux-gnu-gcc"},
        FindCase{"a file that cannot run",
                 {{"a/mipsel-linux-gnu-gcc", Entry::Plain}, {"b/mipsel-linux-gnu-gcc", Entry::Executable}},
                 "a:b",
                 "b/mipsel-linux-gnu-gcc"},
        FindCase{"a directory of that name",
                 {{"a/mipsel-linux-gnu-gcc", Entry::Directory}, {"b/mipsel-elf-gcc", Entry::Executable}},
                 "a:b",
                 "b/mipsel-elf-gcc"},
        FindCase{"a link, as Debian installs it, named as found",
                 {{"a/mipsel-linux-gnu-gcc", Entry::Link}},
                 "a",
                 "a/mipsel-linux-gnu-gcc"},
        FindCase{"a link to nothing",
                 {{"a/mipsel-linux-gnu-gcc", Entry::BrokenLink}, {"b/mipsel-elf-gcc", Entry::Executable}},
                 "a:b",
                 "b/mipsel-elf-gcc"},
        FindCase{"empty and relative entries",
                 {{"mipsel-linux-gnu-gcc", Entry::Executable}, {"a/mipsel-linux-gnu-gcc", Entry::Executable}},
                 "::=.:=a:=./a",
                 ""},
        FindCase{"a trailing slash", {{"a/mipsel-elf-gcc", Entry::Executable}}, "a/", "a/mipsel-elf-gcc"},
        FindCase{
            "big-endian and versioned names",
            {{"a/mips-linux-gnu-gcc", Entry::Executable}, {"a/mipsel-linux-gnu-gcc-12", Entry::Executable}},
            "a",
            ""},
        FindCase{"no path at all", {{"a/mipsel-linux-gnu-gcc", Entry::Executable}}, "", ""}));

struct CommandCase {
    const char* compiler;
    const char* expectedStart; // then " " and the guide's options, then " -I."
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.compiler;
}

class CompilerCommand : public ::testing::TestWithParam<CommandCase> {};

// The expected command is the compiler as a shell word, one space, the guide's options, then "
// -I.".
TEST_P(CompilerCommand, GuideOptionsAfterTheCompilerAsTheShellReadsIt) {
    const CommandCase& c = GetParam();
    EXPECT_EQ(crossCompilerCommand(QString::fromUtf8(c.compiler)),
              QString::fromUtf8(c.expectedStart) + QLatin1Char(' ') + kGuideOptions + QStringLiteral(" -I."));
}

// A path that has only plain characters stays bare; anything else is wrapped in single quotes. An
// embedded quote becomes '\'' (close, escaped quote, reopen), so o'neil yields 'o'\''neil'. Each $
// is doubled so make passes one literal $ to the shell, where the single quotes keep it
// unexpanded. A non-ASCII letter alone is enough to trigger quoting.
INSTANTIATE_TEST_SUITE_P(
    Table, CompilerCommand,
    ::testing::Values(CommandCase{"mipsel-linux-gnu-gcc", "mipsel-linux-gnu-gcc"},
                      CommandCase{"/usr/bin/mipsel-linux-gnu-gcc", "/usr/bin/mipsel-linux-gnu-gcc"},
                      CommandCase{"/opt/x-tools/mipsel-unknown-elf/bin/mipsel-unknown-elf-gcc",
                                  "/opt/x-tools/mipsel-unknown-elf/bin/mipsel-unknown-elf-gcc"},
                      CommandCase{"/home/ann/My Tools/bin/mipsel-elf-gcc",
                                  "'/home/ann/My Tools/bin/mipsel-elf-gcc'"},
                      CommandCase{"/home/o'neil/bin/mipsel-elf-gcc", "'/home/o'\\''neil/bin/mipsel-elf-gcc'"},
                      CommandCase{"/home/ann/$dev/mipsel-elf-gcc", "'/home/ann/$$dev/mipsel-elf-gcc'"},
                      CommandCase{"/home/zoë/bin/mipsel-elf-gcc", "'/home/zoë/bin/mipsel-elf-gcc'"}));

// With the folder of the console's headers: the host's headers are never searched, the folder is
// searched first, a call of a function nothing declares is an error, and the folder is one word
// for the shell in make's recipe whatever it holds.
struct HeadersCase {
    // The headers folder as given, and the word it must become after -isystem.
    const char* headers;
    const char* expectedWord;
};

class CompilerCommandWithHeaders : public ::testing::TestWithParam<HeadersCase> {};

// The order is fixed: the guide's options, -nostdinc, -isystem with the folder, the
// implicit-declaration error, and -I. last.
TEST_P(CompilerCommandWithHeaders, PutsTheConsolesHeadersFirst) {
    EXPECT_EQ(
        crossCompilerCommand(QStringLiteral("mipsel-linux-gnu-gcc"), QString::fromUtf8(GetParam().headers)),
        QStringLiteral("mipsel-linux-gnu-gcc ") + kGuideOptions + QStringLiteral(" -nostdinc -isystem ") +
            QString::fromUtf8(GetParam().expectedWord) +
            QStringLiteral(" -Werror=implicit-function-declaration -I."));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompilerCommandWithHeaders,
    ::testing::Values(HeadersCase{"/usr/share/kelvane/include", "/usr/share/kelvane/include"},
                      HeadersCase{"/home/ann/Kelvane Build/share/kelvane/include",
                                  "'/home/ann/Kelvane Build/share/kelvane/include'"},
                      HeadersCase{"/home/ann/$dev/include", "'/home/ann/$$dev/include'"}));

// The installed headers first, then the source tree's; a folder counts when it holds stdio.h.
TEST(ConsoleHeadersFolder, InstalledThenSourceTreeThenNone) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    for (const char* folder : {"prefix/bin", "prefix/share/kelvane/include", "source/include", "empty"})
        ASSERT_TRUE(dir.mkpath(QString::fromLatin1(folder)));
    // Opening for writing creates each stdio.h empty; the folder only needs the file to exist.
    for (const char* header : {"prefix/share/kelvane/include/stdio.h", "source/include/stdio.h"}) {
        QFile f(dir.filePath(QString::fromLatin1(header)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString program = dir.filePath(QStringLiteral("prefix/bin"));
    const QString source = dir.filePath(QStringLiteral("source/include"));
    // The relative folder is taken from the program's folder, so prefix/bin plus
    // ../share/kelvane/include must come back cleaned as prefix/share/kelvane/include, with no
    // ".." left in it.
    EXPECT_EQ(consoleHeadersFolder(program, QStringLiteral("../share/kelvane/include"), source),
              dir.filePath(QStringLiteral("prefix/share/kelvane/include")));
    // The relative folder does not exist here, so the result falls back to the source tree's
    // folder.
    EXPECT_EQ(consoleHeadersFolder(program, QStringLiteral("../share/nothing"), source), source);
    // "empty" exists but holds no stdio.h, and there is no relative folder to try, so the result
    // is a null string.
    EXPECT_EQ(consoleHeadersFolder(program, QString(), dir.filePath(QStringLiteral("empty"))), QString());
}

// configured is the saved setting's text, expected may hold %1 for the fake compiler's path, and
// source is the rule that must have won.
struct ChoiceCase {
    const char* name;
    const char* cc; // nullptr: CC not in the environment
    const char* configured;
    bool compilerOnPath;
    const char* expected; // "%1": the fake compiler's path
    CompilerChoice::Source source;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class CompilerChoiceRule : public ::testing::TestWithParam<ChoiceCase> {};

// The fake compiler is an empty file with the owner's execute bit.
TEST_P(CompilerChoiceRule, UsersCcThenConfiguredThenFound) {
    const ChoiceCase& c = GetParam();
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString compiler = bin.path() + QStringLiteral("/mipsel-linux-gnu-gcc");
    if (c.compilerOnPath) {
        QFile f(compiler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QProcessEnvironment env;
    // PATH is set only in the environment passed to chooseCompiler, so the "nothing at all" row
    // requires it to search that PATH rather than the test process's own.
    env.insert(QStringLiteral("PATH"), bin.path() + QStringLiteral(":/nonexistent"));
    if (c.cc) env.insert(QStringLiteral("CC"), QString::fromUtf8(c.cc));
    // The headers join only the command of a compiler found: a CC the user gave is left as it is.
    const CompilerChoice choice =
        chooseCompiler(env, QString::fromUtf8(c.configured), QStringLiteral("/usr/share/kelvane/include"));
    EXPECT_EQ(choice.cc, QString::fromUtf8(c.expected).replace(QStringLiteral("%1"), compiler));
    EXPECT_EQ(choice.source, c.source);
}

// The command for the fake compiler found on PATH, with the guide's options and the headers
// folder.
const char* const kFoundCommand =
    "%1 -march=r3000 -msoft-float -mno-abicalls -fno-pic -G0 -ffreestanding -nostdlib -static -no-pie "
    "-Wl,-N,-e,main,--build-id=none -nostdinc -isystem /usr/share/kelvane/include "
    "-Werror=implicit-function-declaration -I.";

// The rows set the precedence: a non-blank CC wins over everything and is kept byte for byte,
// spaces included. An empty or all-blank CC counts as unset, and so does an all-blank
// configuration. Only then is the PATH searched.
INSTANTIATE_TEST_SUITE_P(
    Table, CompilerChoiceRule,
    ::testing::Values(
        ChoiceCase{"the user's CC over everything", "mipsel-elf-gcc -O2", "configured-gcc", true,
                   "mipsel-elf-gcc -O2", CompilerChoice::Environment},
        ChoiceCase{"the user's CC unchanged", " gcc  -m32 ", "", true, " gcc  -m32 ",
                   CompilerChoice::Environment},
        ChoiceCase{"an empty CC is not set", "", "", true, kFoundCommand, CompilerChoice::Found},
        ChoiceCase{"a blank CC is not set", "  ", "configured-gcc -G0", true, "configured-gcc -G0",
                   CompilerChoice::Configured},
        ChoiceCase{"configured over found", nullptr, "configured-gcc -G0", true, "configured-gcc -G0",
                   CompilerChoice::Configured},
        ChoiceCase{"a blank configuration is none", nullptr, " ", true, kFoundCommand, CompilerChoice::Found},
        ChoiceCase{"found on the environment's PATH", nullptr, "", true, kFoundCommand,
                   CompilerChoice::Found},
        ChoiceCase{"nothing at all", nullptr, "", false, "", CompilerChoice::None}));

// The package name must match the first name the search tries, since the build test uses it as the
// install hint.
TEST(CrossCompilerPackage, IsDebiansPackageOfTheFirstName) {
    EXPECT_EQ(CrossCompilerPackage, QStringLiteral("gcc-mipsel-linux-gnu"));
    EXPECT_EQ(crossCompilerNames().value(0), QStringLiteral("mipsel-linux-gnu-gcc"));
}

// The command chosen from the real search path, through make and the shell as Compile runs it:
// a program including a header beside it in <...> becomes a static little-endian MIPS I
// executable that starts at main.
TEST(CrossCompilerBuild, FoundCommandBuildsAConsoleProgram) {
    // CC is removed so that a user's CC cannot win, which is why the source is then asserted to be
    // Found.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("CC"));
    // No headers folder is passed, so the command has no -nostdinc. The <zero.h> include is found
    // through the trailing -I. in the work folder.
    const CompilerChoice choice = chooseCompiler(env, QString());
    if (choice.source == CompilerChoice::None) {
        // On CI a missing tool chain is a missing install step, not a reason to skip.
        EXPECT_TRUE(qEnvironmentVariableIsEmpty("CI"))
            << "no cross compiler; install " << CrossCompilerPackage.toStdString();
        GTEST_SKIP() << "no cross compiler on PATH";
    }
    ASSERT_EQ(choice.source, CompilerChoice::Found);
    if (QStandardPaths::findExecutable(QStringLiteral("make")).isEmpty())
        GTEST_SKIP() << "make is not installed";

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const auto write = [&work](const char* name, const QByteArray& bytes) {
        QFile f(work.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write("zero.h", "#define ZERO 0\n"));
    ASSERT_TRUE(write("main.c", "#include <zero.h>\nint main(void){return ZERO;}\n"));
    // Only the link rule is written: make's built-in rule compiles main.c into main.o with $(CC),
    // which make takes from the environment.
    ASSERT_TRUE(write("main.mak", "main: main.o\n\t$(CC) main.o -o main\n"));

    // These are removed so that flags from an outer make or the user's shell cannot change the
    // compile or link lines.
    for (const char* name : {"MAKEFLAGS", "MFLAGS", "MAKELEVEL", "CFLAGS", "CPPFLAGS", "LDFLAGS"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("CC"), choice.cc);
    QProcess make;
    make.setProcessEnvironment(env);
    make.setWorkingDirectory(work.path());
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(QStringLiteral("make"), {QStringLiteral("-f"), QStringLiteral("main.mak")});
    ASSERT_TRUE(make.waitForFinished(120000));
    const QByteArray log = make.readAll();
    ASSERT_EQ(make.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(make.exitCode(), 0) << log.toStdString();

    QFile exe(work.filePath(QStringLiteral("main")));
    ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
    const QByteArray elf = exe.readAll();
    // 52 bytes is the size of an ELF32 file header, which covers every offset read below.
    ASSERT_GE(elf.size(), 52);
    EXPECT_TRUE(elf.startsWith("\x7f"
                               "ELF"));
    // Byte 4 is the ELF class, where 1 means 32-bit, and byte 5 is the data encoding, where 1
    // means little-endian.
    EXPECT_EQ(elf[4], 1) << "32-bit";
    EXPECT_EQ(elf[5], 1) << "little-endian";
    // Offset 16 is e_type, where 2 means an executable; offset 18 is e_machine, where 8 means
    // MIPS.
    EXPECT_EQ(qFromLittleEndian<quint16>(elf.constData() + 16), 2)
        << "an executable, not position-independent";
    EXPECT_EQ(qFromLittleEndian<quint16>(elf.constData() + 18), 8) << "MIPS";
    // Offset 36 is e_flags: its top nibble holds the architecture level, with 0 for MIPS I, and
    // bit 0x4 marks PIC calling sequences.
    EXPECT_EQ(qFromLittleEndian<quint32>(elf.constData() + 36) & 0xf0000000u, 0u) << "MIPS I, the R3000's";
    EXPECT_EQ(qFromLittleEndian<quint32>(elf.constData() + 36) & 0x4u, 0u) << "no PIC calls";
}

} // namespace
