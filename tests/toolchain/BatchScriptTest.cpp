/*
 * Tests the mapping of a DOS batch file to a POSIX shell script, along with the helpers that build
 * launch commands: which terminal is used, how it wraps the shell, and how the search path is put
 * together. Two tests run the mapped script under /bin/sh. One of them puts a stub make first on
 * PATH to show that a makefile name holding shell syntax reaches make as one quoted argument.
 */
#include "common/BatchScript.h"
#include "QtPrinters.h"
#include "base/TextFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace kelvane::common;

using namespace kelvane::base;

namespace {

// The shell text that takes the place of pause: a prompt with no newline, then a read that waits
// for a line.
const QString kPause = QStringLiteral("printf '%s' 'Press Enter to continue . . . '; read -r kelvane_pause");

TEST(BatchScript, DosLinesAreMapped) {
    const struct {
        const char* line;
        QString script; // the script's text for the line alone
    } cases[] = {
        {"L", ""},         {"c:", ""},       {"  D  ", ""},    {"pause", kPause},
        {"PAUSE", kPause}, {"exit", "exit"}, {"Exit", "exit"}, {"make -f main.mak", "make -f main.mak"},
        {"LL", "LL"},
    };
    // A lone drive letter, with or without a colon, in any case and with any spaces around it,
    // maps to an empty line; pause and exit match in any case; any other line passes through, so
    // "LL" stays a command.
    for (const auto& c : cases) {
        // Every mapped line ends in a newline, so a dropped line alone still gives "\n".
        const QString expected = c.script.isEmpty() ? QStringLiteral("\n") : c.script + QLatin1Char('\n');
        EXPECT_EQ(batchToShell({QString::fromLatin1(c.line)}), expected) << c.line;
    }
}

TEST(BatchScript, BuildBatAsAScript) {
    // Inside a full script the drive line leaves no blank line, and the output starts with make's
    // line.
    EXPECT_EQ(batchToShell({"L", "make -f main.mak", "pause", "exit"}),
              QStringLiteral("make -f main.mak\n") + kPause + QStringLiteral("\nexit\n"));
}

// The mapped script under the real shell: the drive line is not run, pause waits for a line of
// input, and nothing after exit runs.
TEST(BatchScript, RunsUnderTheShell) {
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"),
              batchToShell({"L", "echo made", "pause", "echo after", "exit", "echo never"})});
    ASSERT_TRUE(sh.waitForStarted());
    // The one newline answers pause; closing stdin afterwards keeps any further read from waiting.
    sh.write("\n");
    sh.closeWriteChannel();
    ASSERT_TRUE(sh.waitForFinished());
    // The prompt has no newline, so "after" follows it on the same line; "never" is missing
    // because exit ran first.
    EXPECT_EQ(sh.readAllStandardOutput(), QByteArray("made\nPress Enter to continue . . . after\n"));
    EXPECT_EQ(sh.readAllStandardError(), QByteArray());
    EXPECT_EQ(sh.exitCode(), 0);
}

// The makefile's name comes from a file name, which may hold anything: under the real shell it
// reaches make as one argument, and nothing in it runs.
TEST(BatchScript, AMakefileNameIsNeverShellSyntax) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A make that writes each argument it was given on a line of its own.
    const QString make = QDir(dir.path()).filePath("make");
    {
        QFile stub(make);
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        // The stub prints each argument on a line of its own, so its output shows exactly how the
        // shell split the command.
        stub.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
    }
    // The owner execute bit is enough for /bin/sh to run the stub by its name.
    ASSERT_TRUE(QFile::setPermissions(make, QFile::permissions(make) | QFileDevice::ExeOwner));
    // Plain names stay bare; any other name goes inside single quotes, and a quote inside it
    // becomes '\'' (close the quote, an escaped quote, open again).
    const struct {
        const char* name;
        const char* script; // the mapped make line
    } cases[] = {
        {"main.mak", "make -f main.mak"},
        {"x;touch INJECTED;.mak", "make -f 'x;touch INJECTED;.mak'"},
        {"my game.mak", "make -f 'my game.mak'"},
        {"$(touch INJECTED).mak", "make -f '$(touch INJECTED).mak'"},
        {"`touch INJECTED`'.mak", "make -f '`touch INJECTED`'\\''.mak'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString script =
            batchToShell({"L", QStringLiteral("make -f ") + QString::fromLatin1(c.name), "exit"});
        EXPECT_EQ(script, QString::fromLatin1(c.script) + "\nexit\n");
        QProcess sh;
        sh.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The temporary folder goes first on PATH so the stub answers, not a real make.
        env.insert("PATH", dir.path() + ":" + env.value("PATH"));
        sh.setProcessEnvironment(env);
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        ASSERT_TRUE(sh.waitForFinished());
        // Exactly two lines, -f and the name as given, show that the name came through as one
        // argument; the absence of INJECTED shows nothing in it ran.
        EXPECT_EQ(sh.readAllStandardOutput(), QByteArray("-f\n") + c.name + "\n");
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("INJECTED")));
    }
}

TEST(BatchScript, ShellCommandReadsABatchFileFromTheWorkingDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeTextLines(QDir(dir.path()).filePath("build.bat"), {"L", "make -f main.mak", "exit"});
    const QStringList expected = {"/bin/sh", "-c", "make -f main.mak\nexit\n"};
    // An absolute batch path does not depend on the working directory, and a bare name is found in
    // it; both read the file and give its mapped script.
    EXPECT_EQ(shellCommand(QDir(dir.path()).filePath("build.bat"), "/"), expected);
    EXPECT_EQ(shellCommand("build.bat", dir.path()), expected);
}

TEST(BatchScript, OtherCommandLinesRunAsTheyAre) {
    // A command line that names no batch file goes to sh -c unchanged.
    EXPECT_EQ(shellCommand("siocons -p0x02e8,4 -B115200 auto", "/tmp"),
              (QStringList{"/bin/sh", "-c", "siocons -p0x02e8,4 -B115200 auto"}));
    EXPECT_FALSE(namesBatchFile("siocons -p0x02e8,4 -B9600 batch"));
    // A full path ending in mixed-case .Bat counts as a batch file; a line that only contains the
    // word batch does not.
    EXPECT_TRUE(namesBatchFile("/work/x/Build.Bat"));
}

TEST(BatchScript, MissingBatchFileThrows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A missing batch file throws IoError instead of giving a command.
    EXPECT_THROW(shellCommand("build.bat", dir.path()), IoError);
}

TEST(Terminal, FirstOneFoundWins) {
    const struct {
        std::vector<const char*> installed;
        const char* variable;
        const char* expected;
    } cases[] = {
        {{"x-terminal-emulator", "xterm", "kitty"}, "kitty", "/usr/bin/x-terminal-emulator"},
        {{"xterm", "kitty"}, "kitty", "/usr/bin/kitty"},
        {{"xterm"}, "kitty", "/usr/bin/xterm"},
        {{"xterm"}, "", "/usr/bin/xterm"},
        {{}, "kitty", ""},
    };
    // find takes the place of a PATH lookup and returns /usr/bin/<name> only for installed names:
    // x-terminal-emulator beats the variable's terminal, that beats xterm, xterm is the fallback,
    // and with nothing installed the path is empty.
    for (const auto& c : cases) {
        auto find = [&c](const QString& name) {
            for (const char* p : c.installed)
                if (name == QLatin1String(p)) return QStringLiteral("/usr/bin/") + name;
            return QString();
        };
        EXPECT_EQ(findTerminal(find, QString::fromLatin1(c.variable)), QString::fromLatin1(c.expected))
            << c.variable;
    }
}

TEST(Terminal, CommandRunsTheShellInsideTheTerminal) {
    const QStringList shell = {"/bin/sh", "-c", "siocons -p-B9600"};
    EXPECT_EQ(terminalCommand("/usr/bin/xterm", shell),
              (QStringList{"/usr/bin/xterm", "-e", "/bin/sh", "-c", "siocons -p-B9600"}));
    // With no terminal, the shell command comes back unwrapped.
    EXPECT_EQ(terminalCommand(QString(), shell), shell);
}

TEST(Terminal, WorkingDirectoryIsSearchedAfterTheSearchPath) {
    // The working directory goes last with its trailing slash dropped; one already on the path is
    // not added again; with an empty path only the directory remains.
    EXPECT_EQ(searchPathWith("/usr/bin:/bin", "/home/me/game/"),
              QStringLiteral("/usr/bin:/bin:/home/me/game"));
    EXPECT_EQ(searchPathWith("/usr/bin:/home/me/game", "/home/me/game"),
              QStringLiteral("/usr/bin:/home/me/game"));
    EXPECT_EQ(searchPathWith("", "/w"), QStringLiteral("/w"));
}

TEST(Terminal, TheProgramsOwnFolderIsSearchedFirst) {
    // The program's own folder goes first, then the search path, then the working directory.
    EXPECT_EQ(launchSearchPath("/usr/bin:/bin", "/opt/kelvane/bin/", "/home/me/game"),
              QStringLiteral("/opt/kelvane/bin:/usr/bin:/bin:/home/me/game"));
    // Already on the path further down: moved to the front, not listed twice.
    EXPECT_EQ(launchSearchPath("/usr/bin:/opt/k:/bin", "/opt/k", "/w"),
              QStringLiteral("/opt/k:/usr/bin:/bin:/w"));
    EXPECT_EQ(launchSearchPath("", "/opt/k", "/w"), QStringLiteral("/opt/k:/w"));
}

} // namespace
