#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The real program, copied into an empty folder that becomes its program directory.
TEST(Smoke, RealProgramStartsAndClosesInAnEmptyProgramDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString exe = QDir(dir.path()).filePath("kelvane");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVANE_BIN_DIR "/kelvane"), exe));

    QProcess kelvane;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    kelvane.setProcessEnvironment(env);
    kelvane.setWorkingDirectory(dir.path());
    kelvane.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    kelvane.start(exe, {});
    ASSERT_TRUE(kelvane.waitForStarted(30000));
    const QString defs = QDir(dir.path()).filePath("defs.dat");
    // The settings files are made while the main window is created; then the program waits for its user.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(defs); }, 30000));

    // A termination request closes the window the normal way.
    kelvane.terminate();
    ASSERT_TRUE(kelvane.waitForFinished(30000));
    EXPECT_EQ(kelvane.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kelvane.exitCode(), 0);

    EXPECT_EQ(QFileInfo(defs).size(), 80);
    EXPECT_EQ(QFileInfo(QDir(dir.path()).filePath("cols.dat")).size(), 72);
    for (const char* key : {"key1.dat", "key2.dat", "key3.dat"})
        EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(key))) << key;
}
