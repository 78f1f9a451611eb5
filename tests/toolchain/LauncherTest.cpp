#include "QtPrinters.h"
#include "base/TextFile.h"
#include "common/QtDesk.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kelvane::common;

using namespace kelvane::base;

namespace {

// The real launcher with a stand-in terminal first in the search path: the stand-in notes its
// arguments and runs the command it was handed, as a terminal would.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_oldPath = qgetenv("PATH");
        m_oldTerminal = qgetenv("TERMINAL");
        QDir(m_dir.path()).mkpath("bin");
        QDir(m_dir.path()).mkpath("work");
        const QString terminal = file("bin/x-terminal-emulator");
        QFile script(terminal);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "printf '%s\\n' \"$@\" > \"$0.args\"\n"
                     "[ \"$1\" = -e ] && shift\n"
                     "\"$@\"\n"
                     "touch \"$0.done\"\n");
        script.close();
        ASSERT_TRUE(QFile::setPermissions(terminal, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", file("bin").toLocal8Bit() + ":" + m_oldPath);
        qunsetenv("TERMINAL");
    }
    void TearDown() override {
        qputenv("PATH", m_oldPath);
        if (!m_oldTerminal.isNull()) qputenv("TERMINAL", m_oldTerminal);
    }

    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Waits for the stand-in terminal to end; false after 60 s.
    bool waitForTerminal() {
        const QString path = file("bin/x-terminal-emulator.done");
        QFileSystemWatcher watcher({file("bin")});
        QEventLoop loop;
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
            if (QFile::exists(path)) loop.quit();
        });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (!QFile::exists(path)) loop.exec();
        return QFile::exists(path);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    QByteArray m_oldTerminal;
};

TEST_F(LauncherTest, BatchFileRunsMappedInATerminalInTheWorkingDirectory) {
    const QString work = file("work");
    // A tool that lies only in the working directory, as SIOCONS or a make wrapper may.
    QFile tool(file("work/tool"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\npwd > here.txt\n");
    tool.close();
    ASSERT_TRUE(
        QFile::setPermissions(file("work/tool"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    writeTextLines(file("work/build.bat"), {"L", "tool", "exit", "echo never > never.txt"});

    QtDesk desk;
    desk.launch(file("work/build.bat"), work);

    ASSERT_TRUE(waitForTerminal());
    EXPECT_EQ(readTextLines(file("work/here.txt")), QStringList{QDir(work).canonicalPath()});
    EXPECT_FALSE(QFile::exists(file("work/never.txt")));
    const QStringList args = readTextLines(file("bin/x-terminal-emulator.args"));
    // The mapped script: the drive line gone, the lines after "exit" present but never run.
    EXPECT_EQ(args, (QStringList{"-e", "/bin/sh", "-c", "tool", "exit", "echo never > never.txt", ""}));
}

} // namespace
