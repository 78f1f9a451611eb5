/*
 * Tests the simulator's lifetime around Kelvane. SimulatorRun::removeStaleFolders sweeps a
 * temporary folder for "kelvane-sim-<pid>-<six letters>" folders left by a Kelvane that no longer
 * runs. The first test builds every kind of look-alike entry and checks that only true leftovers
 * go. The second kills a helper program that started a real simulator and checks that the
 * simulator ends with it, then that the next sweep takes the folder. The third checks the message
 * given when a simulator exits by itself.
 */
#include "yaroze/SimulatorRun.h"
#include "QtPrinters.h"
#include "SimulatorProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

using kelvane::yaroze::SimulatorRun;

namespace {

// A process id that was there and is gone: a child that ended and was reaped.
pid_t endedProcess() {
    // QProcess waits for "true" to finish, which reaps it, so the returned id belonged to a
    // process that is now gone. It returns 0 if the process never started.
    QProcess p;
    p.start(QStringLiteral("true"), {});
    if (!p.waitForStarted(5000)) return 0;
    const auto pid = pid_t(p.processId());
    p.waitForFinished(5000);
    return pid;
}

// Whether process id has ended: gone, or a zombie nobody has reaped yet.
bool ended(pid_t pid) {
    // A missing /proc entry means the process is gone. Otherwise the state letter follows the ") "
    // that closes the command name, and lastIndexOf is used because the name itself may hold ')'.
    // "Z" is a zombie.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// What the temporary folder may hold, and whether the sweep at start leaves it.
struct StaleCase {
    const char* what;
    QString name;
    std::function<void(const QString& path)> make;
    bool kept;
};

// ASSERT_* may only be used in functions returning void, which is why these helpers return
// nothing.
void makeFolder(const QString& path) {
    ASSERT_TRUE(QDir().mkdir(path)) << path.toStdString();
}

void makeFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("mine\n");
}

// Only Kelvane's own folders whose Kelvane is gone go, and only with nothing in them but the link.
TEST(SimulatorFolders, OnlyTheFoldersOfAGoneKelvaneAreRemoved) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Folders named after this id stand for a Kelvane that has gone; getpid() supplies one that is
    // running.
    const pid_t dead = endedProcess();
    ASSERT_GT(dead, 0);
    const QString d = QString::number(dead);
    const QString live = QString::number(::getpid());
    const QString elsewhere = QDir(temp.path()).filePath(QStringLiteral("elsewhere"));
    makeFolder(elsewhere);
    const auto withLink = [](const QString& path) {
        makeFolder(path);
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"),
                                QDir(path).filePath(QStringLiteral("simulated-net-yaroze"))));
    };
    // The six letters after the id must be exactly six: one more or one fewer, a '+' before the
    // id, or another prefix all keep the folder. A gone Kelvane's folder is removed only when it
    // is empty or holds just the symlink named "simulated-net-yaroze". A regular file of that name
    // keeps it.
    std::vector<StaleCase> cases{
        {"an empty folder of a gone Kelvane", "kelvane-sim-" + d + "-a1B2c3", makeFolder, false},
        {"with the link its simulator left", "kelvane-sim-" + d + "-a1B2c4", withLink, false},
        {"a running Kelvane's", "kelvane-sim-" + live + "-a1B2c5", makeFolder, true},
        {"a running Kelvane's, its link in it", "kelvane-sim-" + live + "-a1B2c6", withLink, true},
        {"process 1's", QStringLiteral("kelvane-sim-1-a1B2c7"), makeFolder, true},
        {"holding something else", "kelvane-sim-" + d + "-a1B2c8",
         [](const QString& path) {
             makeFolder(path);
             makeFile(QDir(path).filePath(QStringLiteral("notes.txt")));
         },
         true},
        {"holding a file by the link's name", "kelvane-sim-" + d + "-a1B2c9",
         [](const QString& path) {
             makeFolder(path);
             makeFile(QDir(path).filePath(QStringLiteral("simulated-net-yaroze")));
         },
         true},
        {"a file by such a name", "kelvane-sim-" + d + "-a1B2d0", makeFile, true},
        {"a link to a folder by such a name", "kelvane-sim-" + d + "-a1B2d1",
         [elsewhere](const QString& path) { ASSERT_TRUE(QFile::link(elsewhere, path)); }, true},
        {"no process id in the name", QStringLiteral("kelvane-sim-a1B2d2"), makeFolder, true},
        {"a name one letter short", "kelvane-sim-" + d + "-a1B2d", makeFolder, true},
        {"a name one letter long", "kelvane-sim-" + d + "-a1B2d33", makeFolder, true},
        {"a sign before the id", "kelvane-sim-+" + d + "-a1B2d4", makeFolder, true},
        {"another program's", "other-sim-" + d + "-a1B2d5", makeFolder, true},
    };
    // As root, a folder of another user's is there to be left alone.
    if (::getuid() == 0)
        cases.push_back({"another user's", "kelvane-sim-" + d + "-a1B2d6",
                         [](const QString& path) {
                             makeFolder(path);
                             ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
                         },
                         true});
    // removable counts the entries expected to go, which is what removeStaleFolders must report.
    int removable = 0;
    for (const StaleCase& c : cases) {
        c.make(QDir(temp.path()).filePath(c.name));
        if (!c.kept) ++removable;
    }

    EXPECT_EQ(SimulatorRun::removeStaleFolders(temp.path()), removable);
    for (const StaleCase& c : cases) {
        const QFileInfo entry(QDir(temp.path()).filePath(c.name));
        // exists() follows symlinks, so isSymLink() is checked as well to see a link entry itself,
        // such as the one pointing at "elsewhere".
        EXPECT_EQ(entry.exists() || entry.isSymLink(), c.kept) << c.what;
    }
    // Kept entries must also keep their contents, and the sweep must not follow the link into
    // "elsewhere" or remove a live folder's link.
    EXPECT_TRUE(QFileInfo::exists(QDir(temp.path()).filePath("kelvane-sim-" + d + "-a1B2c8/notes.txt")));
    EXPECT_TRUE(QFileInfo(elsewhere).isDir());
    EXPECT_TRUE(QFileInfo(QDir(temp.path()).filePath("kelvane-sim-" + live + "-a1B2c6/simulated-net-yaroze"))
                    .isSymLink());
}

// A Kelvane killed for real (a small program that starts the simulator as Kelvane does, SIGKILL):
// its simulator ends with it, and the folder it leaves is removed by the next start's sweep.
TEST(SimulatorFolders, AKilledKelvanesSimulatorEndsAndItsFolderGoesAtTheNextStart) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    QProcess owner;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Setting TMPDIR points the helper's temporary folder at this test's folder, where the sweep
    // below will look.
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    owner.setProcessEnvironment(environment);
    owner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    owner.start(QStringLiteral(KELVANE_BIN_DIR "/simulator_owner"), {});
    ASSERT_TRUE(owner.waitForStarted(5000));
    ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return owner.canReadLine(); }, 10000));
    // The helper prints one line, "simulator <pid> <link path>". The folder is the directory that
    // holds that path.
    const QStringList said = QString::fromLocal8Bit(owner.readLine()).trimmed().split(QLatin1Char(' '));
    ASSERT_EQ(said.size(), 3) << said.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(said.at(0), QStringLiteral("simulator")) << said.join(QLatin1Char(' ')).toStdString();
    const auto simulator = pid_t(said.at(1).toLongLong());
    ASSERT_GT(simulator, 0);
    const QString folder = QFileInfo(said.at(2)).absolutePath();
    EXPECT_EQ(QFileInfo(folder).dir().canonicalPath(), QDir(temp.path()).canonicalPath());
    EXPECT_TRUE(
        QFileInfo(folder).fileName().startsWith(QStringLiteral("kelvane-sim-%1-").arg(owner.processId())))
        << folder.toStdString();
    // While the helper is still running, its folder carries a live id and must survive the sweep.
    EXPECT_EQ(SimulatorRun::removeStaleFolders(temp.path()), 0) << "its Kelvane still runs";

    ::kill(pid_t(owner.processId()), SIGKILL);
    ASSERT_TRUE(owner.waitForFinished(5000));
    // ended() also accepts a zombie, since the simulator is not this test's child to reap. If it
    // still runs after five seconds it is killed so that the test leaves nothing behind.
    const bool gone = SimulatorProcess::waitUntil([simulator] { return ended(simulator); }, 5000);
    if (!gone) ::kill(simulator, SIGKILL);
    EXPECT_TRUE(gone) << "the simulator outlived the Kelvane that started it";

    // SIGKILL gives the helper no chance to clean up, so the folder must still be there for the
    // next sweep to remove.
    ASSERT_TRUE(QFileInfo(folder).isDir()) << "a killed Kelvane removes nothing";
    EXPECT_EQ(SimulatorRun::removeStaleFolders(temp.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A simulator that ends on its own is said with its exit status and the last line it printed,
// however many lines came before. The simulator here is a script that names a device and ends.
TEST(SimulatorEnd, TheMessageNamesTheLastLineItPrinted) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString path = QDir(temp.path()).filePath(QStringLiteral("fake-sim"));
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script announces its device, prints thirty filler lines and one last line, then exits
    // with status 3. The expected message shows that only the last line is kept.
    script.write("#!/bin/sh\n"
                 "echo \"device /dev/null\"\n"
                 "i=1; while [ $i -le 30 ]; do echo \"line $i\"; i=$((i+1)); done\n"
                 "echo \"out of memory at 80010000\"\n"
                 "exit 3\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SimulatorRun run(path);
    // The spy counts endedOnItsOwn, which is polled below.
    QSignalSpy ended(&run, &SimulatorRun::endedOnItsOwn);
    // why() gives the reason when start fails.
    ASSERT_TRUE(run.start(9600)) << run.why().toStdString();
    ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return ended.count() == 1; }, 5000));
    EXPECT_EQ(run.why(), QStringLiteral("The simulator ended (exit status 3). out of memory at 80010000"));
}

} // namespace
