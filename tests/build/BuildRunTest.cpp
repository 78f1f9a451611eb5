#include "BuildOutputPane.h"
#include "BuildRun.h"
#include "QtPrinters.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

using kelvane::build::BuildOutputPane;
using kelvane::build::BuildRun;

namespace {

// A build.bat as Compile writes it, over a makefile of the test's own, in a temporary directory.
class Run : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void write(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Starts the lines and collects what comes until the build ends (bounded).
    bool runToEnd(const QStringList& lines, int limitMs = 20000) {
        QObject::connect(&run, &BuildRun::output, [this](const QStringList& got) { output += got; });
        QObject::connect(&run, &BuildRun::ended, [this](int status, bool wasStopped) {
            exitStatus = status;
            stopped = wasStopped;
            done = true;
        });
        if (!run.start(lines, dir.path(), QProcessEnvironment::systemEnvironment())) return false;
        return waitUntil([this] { return done; }, limitMs);
    }

    static bool waitUntil(const std::function<bool()>& condition, int limitMs) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < limitMs) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return condition();
    }

    QTemporaryDir dir;
    BuildRun run;
    QStringList output;
    int exitStatus = -2;
    bool stopped = false;
    bool done = false;
};

TEST_F(Run, MakesOutputComeInOrderAndTheExitStatusIsMakes) {
    write(QStringLiteral("t.mak"), "all:\n\t@echo one\n\t@echo two >&2\n\t@false\n");
    ASSERT_TRUE(runToEnd({QStringLiteral("L"), QStringLiteral("make -f t.mak"), QStringLiteral("pause"),
                          QStringLiteral("exit")}));
    EXPECT_FALSE(stopped);
    EXPECT_EQ(exitStatus, 2) << "make's status for a failed rule";
    EXPECT_EQ(output, (QStringList{"one", "two", "make: *** [t.mak:4: all] Error 1"})) << "stderr merged in order";
}

TEST_F(Run, PauseIsLeftOutAndNothingWaitsForInput) {
    write(QStringLiteral("t.mak"), "all:\n\t@echo built\n");
    // A tool that reads its input gets end of file at once.
    ASSERT_TRUE(runToEnd({QStringLiteral("make -f t.mak"), QStringLiteral("PAUSE"), QStringLiteral("cat"),
                          QStringLiteral("printf 'no line end'"), QStringLiteral("exit")},
                         5000));
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(output, (QStringList{"built", "no line end"})) << "the last line comes without its line end";
    EXPECT_FALSE(BuildRun::script({QStringLiteral("pause")}).contains(QLatin1String("read")));
}

TEST_F(Run, StoppingEndsMakeAndWhatItStarted) {
    const QString pidFile = QDir(dir.path()).filePath(QStringLiteral("child.pid"));
    write(QStringLiteral("t.mak"), "all:\n\t@sleep 60 & echo $$! > child.pid; wait\n");
    QObject::connect(&run, &BuildRun::ended, [this](int status, bool wasStopped) {
        exitStatus = status;
        stopped = wasStopped;
        done = true;
    });
    ASSERT_TRUE(run.start({QStringLiteral("make -f t.mak")}, dir.path(), QProcessEnvironment::systemEnvironment()));
    ASSERT_TRUE(waitUntil([&] { return QFile(pidFile).size() > 0; }, 10000));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t child = pid_t(file.readAll().trimmed().toLongLong());
    ASSERT_GT(child, 0);
    run.stop();
    ASSERT_TRUE(waitUntil([this] { return done; }, BuildRun::StopGraceMs + 5000));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(exitStatus, -1);
    // The sleep make started is gone too (or a zombie about to be reaped by init).
    EXPECT_TRUE(waitUntil([child] { return ::kill(child, 0) != 0; }, 5000)) << "the compiler make started lives on";
}

// The pane: every line shown in order however many come, diagnostics as rows, a row's activation.
TEST(BuildPane, ShowsAFloodOfLinesWholeAndTheDiagnosticsAsRows) {
    BuildOutputPane pane;
    pane.begin({QStringLiteral("Working directory: /w")});
    QStringList flood;
    for (int i = 0; i < 100000; ++i)
        flood << QStringLiteral("line %1").arg(i);
    pane.append(flood.mid(0, 50000));
    pane.append({QStringLiteral("main.c:5:3: error: 'x' undeclared (first use in this function)")});
    pane.append(flood.mid(50000));
    pane.end(QStringLiteral("Build failed (exit status 2)"));
    const QStringList shown = pane.lines();
    ASSERT_EQ(shown.size(), 100003);
    EXPECT_EQ(shown.first(), QStringLiteral("Working directory: /w"));
    EXPECT_EQ(shown.at(50002), QStringLiteral("line 50000")) << "no line lost or moved at a slice's edge";
    EXPECT_EQ(shown.last(), QStringLiteral("Build failed (exit status 2)"));
    ASSERT_EQ(pane.rows->topLevelItemCount(), 1);
    EXPECT_EQ(pane.counts().errors, 1);
    EXPECT_TRUE(pane.summary->text().startsWith(QStringLiteral("Build failed (exit status 2)")));
    QTreeWidgetItem* row = pane.rows->topLevelItem(0);
    const QString spoken = row->data(0, Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(spoken.contains(QStringLiteral("main.c")) && spoken.contains(QStringLiteral("5")) &&
                spoken.contains(QStringLiteral("undeclared")))
        << spoken.toStdString();

    QSignalSpy activated(&pane, &BuildOutputPane::diagnosticActivated);
    emit pane.rows->itemActivated(row, 0);
    ASSERT_EQ(activated.count(), 1);
    const auto d = activated.at(0).at(0).value<kelvane::build::Diagnostic>();
    EXPECT_EQ(d.file, QStringLiteral("main.c"));
    EXPECT_EQ(d.line, 5);
    EXPECT_EQ(d.column, 3);
}

} // namespace
