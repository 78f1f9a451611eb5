#include "toolchain/BuildRun.h"
#include "QtPrinters.h"
#include "session/BuildReport.h"
#include "toolchain/BuildOutputPane.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/types.h>

using kelvane::session::BuildOutcome;
using kelvane::session::BuildReport;
using kelvane::toolchain::BuildOutputPane;
using kelvane::toolchain::BuildRun;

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

    void TearDown() override {
        // Whatever a failing test left running goes now.
        for (const pid_t group : groups)
            ::kill(-group, SIGKILL);
    }

    // Starts the lines on r, collecting what comes.
    bool start(BuildRun& r, const QStringList& lines) {
        QObject::connect(&r, &BuildRun::output, [this](const QStringList& got) { output += got; });
        QObject::connect(&r, &BuildRun::ended, [this](int status, bool wasStopped) {
            exitStatus = status;
            stopped = wasStopped;
            done = true;
        });
        return r.start(lines, dir.path(), QProcessEnvironment::systemEnvironment());
    }

    // Starts the lines and collects what comes until the build ends (bounded).
    bool runToEnd(const QStringList& lines, int limitMs = 20000) {
        return start(run, lines) && waitUntil([this] { return done; }, limitMs);
    }

    // The build's process group, from its first line "echo group $$" (the shell is its leader).
    pid_t group() {
        if (!waitUntil([this] { return !output.isEmpty(); }, 10000)) return 0;
        const QString first = output.first();
        if (!first.startsWith(QLatin1String("group "))) return 0;
        const pid_t g = pid_t(first.mid(6).toLongLong());
        groups << g;
        return g;
    }

    // The processes of the group that are alive (a zombie waiting to be reaped is not).
    static QList<pid_t> liveMembers(pid_t group) {
        QList<pid_t> found;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = pid_t(entry.toLongLong(&number));
            if (!number) continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!stat.open(QIODevice::ReadOnly)) continue;
            // "pid (comm) state ppid pgrp ...": the name may hold blanks and brackets.
            const QByteArray text = stat.readAll();
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 2 && fields.at(0) != "Z" && fields.at(2).toLongLong() == group) found << pid;
        }
        return found;
    }

    static bool groupGone(pid_t group, int limitMs) {
        return waitUntil([group] { return liveMembers(group).isEmpty(); }, limitMs);
    }

    QList<pid_t> groups;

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
    EXPECT_EQ(output, (QStringList{"one", "two", "make: *** [t.mak:4: all] Error 1"}))
        << "stderr merged in order";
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
    ASSERT_TRUE(
        run.start({QStringLiteral("make -f t.mak")}, dir.path(), QProcessEnvironment::systemEnvironment()));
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
    EXPECT_TRUE(waitUntil([child] { return ::kill(child, 0) != 0; }, 5000))
        << "the compiler make started lives on";
}

// The pane's parts, found as a screen reader or the scenario driver finds them: by name.
QPlainTextEdit* text(const BuildOutputPane& pane) {
    return pane.findChild<QPlainTextEdit*>(QStringLiteral("buildText"));
}
QTreeWidget* rows(const BuildOutputPane& pane) {
    return pane.findChild<QTreeWidget*>(QStringLiteral("buildDiagnostics"));
}
QLabel* summary(const BuildOutputPane& pane) {
    return pane.findChild<QLabel*>(QStringLiteral("buildSummary"));
}
QPushButton* stopButton(const BuildOutputPane& pane) {
    return pane.findChild<QPushButton*>(QStringLiteral("buildStop"));
}

// The pane: every line shown in order up to the lines it keeps, diagnostics as rows, a row's
// activation.
TEST(BuildPane, ShowsAFloodOfLinesWholeAndTheDiagnosticsAsRows) {
    BuildReport report;
    BuildOutputPane pane(report);
    report.begin({QStringLiteral("Working directory: /w")});
    QStringList flood;
    for (int i = 0; i < 19997; ++i)
        flood << QStringLiteral("line %1").arg(i);
    report.append(flood.mid(0, 10000));
    report.append({QStringLiteral("main.c:5:3: error: 'x' undeclared (first use in this function)")});
    report.append(flood.mid(10000));
    report.end(BuildOutcome::ofRun(2, false, {}));
    pane.flush();
    const QStringList shown = pane.lines();
    ASSERT_EQ(shown.size(), 20000);
    EXPECT_EQ(text(pane)->document()->blockCount(), 20000);
    EXPECT_EQ(shown.first(), QStringLiteral("Working directory: /w"));
    EXPECT_EQ(shown.at(10002), QStringLiteral("line 10000")) << "no line lost or moved at a slice's edge";
    EXPECT_EQ(shown.last(), QStringLiteral("Build failed (exit status 2)"));
    EXPECT_EQ(report.droppedLines(), 0);
    ASSERT_EQ(rows(pane)->topLevelItemCount(), 1);
    EXPECT_EQ(report.counts().errors, 1);
    EXPECT_EQ(summary(pane)->text(),
              QStringLiteral("Build failed (exit status 2) — 1 error, 0 warnings, 0 notes"));
    QTreeWidgetItem* row = rows(pane)->topLevelItem(0);
    EXPECT_EQ(row->data(0, Qt::AccessibleTextRole).toString(),
              QStringLiteral("error: main.c, line 5: 'x' undeclared (first use in this function)"));

    QSignalSpy activated(&pane, &BuildOutputPane::diagnosticActivated);
    emit rows(pane)->itemActivated(row, 0);
    ASSERT_EQ(activated.count(), 1);
    const auto d = activated.at(0).at(0).value<kelvane::session::Diagnostic>();
    EXPECT_EQ(d.file, QStringLiteral("main.c"));
    EXPECT_EQ(d.line, 5);
    EXPECT_EQ(d.column, 3);
}

// A build of ordinary length shows its last line together with its summary.
TEST(BuildPane, TheEndOfAShortBuildShowsAtOnce) {
    BuildReport report;
    BuildOutputPane pane(report);
    report.begin({QStringLiteral("Working directory: /w")});
    report.append({QStringLiteral("one"), QStringLiteral("two")});
    report.end(BuildOutcome::ofRun(0, false, {}));
    EXPECT_EQ(text(pane)->toPlainText(), QStringLiteral("Working directory: /w\none\ntwo\nBuild finished"));
    EXPECT_EQ(summary(pane)->text(), QStringLiteral("Build finished — 0 errors, 0 warnings, 0 notes"));
}

// make's stop line, arriving without a diagnostic in the same lines, shows in the summary at once:
// the build is still running, nothing else would refresh it.
TEST(BuildPane, MakesStopLineShowsInTheSummaryAsItComes) {
    BuildReport report;
    BuildOutputPane pane(report);
    report.begin({QStringLiteral("Working directory: /w")});
    report.setRunning();
    report.append({QStringLiteral("main.c:3:1: error: expected ';' before '}' token")});
    EXPECT_EQ(summary(pane)->text(), QStringLiteral("Build running — 1 error, 0 warnings, 0 notes"));
    report.append({QStringLiteral("make: *** [t.mak:4: main.o] Error 1")});
    EXPECT_EQ(summary(pane)->text(),
              QStringLiteral(
                  "Build running — make: t.mak, line 4: [main.o] Error 1 — 1 error, 0 warnings, 0 notes"));
}

// A flood: the newest 20,000 lines are kept and every diagnostic stays a row, the summary says how
// many lines went; the end goes on showing slices instead of laying out the backlog at once.
TEST(BuildPane, KeepsTheNewestLinesAndEveryDiagnosticAndSaysHowManyWent) {
    BuildReport report;
    BuildOutputPane pane(report);
    report.begin({QStringLiteral("Working directory: /w")});
    QStringList flood;
    for (int i = 0; i < 100000; ++i)
        flood << QStringLiteral("line %1").arg(i);
    report.append({QStringLiteral("pad.c:2:1: warning: 'f' defined but not used [-Wunused-function]")});
    for (int from = 0; from < 100000; from += 5000)
        report.append(flood.mid(from, 5000));
    report.append({QStringLiteral("main.c:5:3: error: 'x' undeclared (first use in this function)")});
    report.end(BuildOutcome::ofRun(2, false, {}));
    EXPECT_LT(text(pane)->document()->blockCount(), 20000) << "the end left the backlog to the slices";
    EXPECT_EQ(
        summary(pane)->text(),
        QStringLiteral("Build failed (exit status 2) — 1 error, 1 warning, 0 notes — the first 80004 lines "
                       "of output were not kept, only the last 20000"));
    EXPECT_EQ(report.droppedLines(), 80004);
    EXPECT_FALSE(stopButton(pane)->isEnabled());
    QElapsedTimer clock;
    clock.start();
    while (text(pane)->document()->lastBlock().text() != QStringLiteral("Build failed (exit status 2)") &&
           clock.elapsed() < 20000) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const QStringList kept = pane.lines();
    ASSERT_EQ(kept.size(), 20000);
    EXPECT_EQ(text(pane)->document()->blockCount(), 20000);
    EXPECT_EQ(kept.first(), QStringLiteral("line 80002"));
    EXPECT_EQ(kept.at(19997), QStringLiteral("line 99999"));
    EXPECT_EQ(kept.at(19998),
              QStringLiteral("main.c:5:3: error: 'x' undeclared (first use in this function)"));
    EXPECT_EQ(kept.last(), QStringLiteral("Build failed (exit status 2)"));
    ASSERT_EQ(rows(pane)->topLevelItemCount(), 2) << "a diagnostic whose line went is still a row";
    EXPECT_EQ(rows(pane)->topLevelItem(0)->text(0), QStringLiteral("pad.c"));
    EXPECT_EQ(rows(pane)->topLevelItem(1)->text(0), QStringLiteral("main.c"));

    report.begin({QStringLiteral("Working directory: /w")});
    EXPECT_EQ(report.droppedLines(), 0) << "a new build starts counting again";
    EXPECT_EQ(pane.lines(), QStringList{QStringLiteral("Working directory: /w")});
}

// Lines longer than 1024 characters come in pieces of 1024, each but the last marked, as they
// come: a line that never ends costs no more than its pieces.
struct CutCase {
    const char* name;
    QByteArray bytes;
    QStringList expected;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

const QString kCut = QStringLiteral(" [cut after 1024 characters, continued on the next line]");

QStringList repeatedPieces(int cutPieces, const QString& piece) {
    QStringList pieces;
    for (int i = 0; i < cutPieces; ++i)
        pieces << piece + kCut;
    return pieces;
}

class RunCuts : public Run, public ::testing::WithParamInterface<CutCase> {};

TEST_P(RunCuts, LongLinesComeInMarkedPieces) {
    const CutCase& c = GetParam();
    write(QStringLiteral("out.txt"), c.bytes);
    ASSERT_TRUE(runToEnd({QStringLiteral("cat out.txt")}));
    EXPECT_EQ(exitStatus, 0);
    ASSERT_EQ(output.size(), c.expected.size());
    EXPECT_TRUE(output == c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RunCuts,
    ::testing::Values(CutCase{"exactly 1024",
                              QByteArray(1024, 'a') + "\nend\n",
                              {QString(1024, u'a'), QStringLiteral("end")}},
                      CutCase{"1025 and CR LF",
                              QByteArray(1025, 'b') + "\r\n",
                              {QString(1024, u'b') + kCut, QStringLiteral("b")}},
                      CutCase{"3000 without an end",
                              QByteArray(3000, 'c'),
                              {QString(1024, u'c') + kCut, QString(1024, u'c') + kCut, QString(952, u'c')}},
                      CutCase{"UTF-8 letters count as one",
                              QByteArray("\xc3\xa9").repeated(1500) + "\n",
                              {QString(1024, u'\u00e9') + kCut, QString(476, u'\u00e9')}},
                      CutCase{"5 MiB over many reads", QByteArray(5 << 20, 'd') + "\nnext",
                              repeatedPieces(5119, QString(1024, u'd')) +
                                  QStringList{QString(1024, u'd'), QStringLiteral("next")}}));

// A line that never ends is handed out in pieces while the build still runs, not kept to the end.
TEST_F(Run, PiecesOfALineThatNeverEndsComeWhileItRuns) {
    write(QStringLiteral("out.txt"), QByteArray(3000, 'e'));
    ASSERT_TRUE(start(run, {QStringLiteral("cat out.txt"), QStringLiteral("sleep 30")}));
    EXPECT_TRUE(waitUntil([this] { return output.size() == 2; }, 10000));
    EXPECT_EQ(output, (QStringList{QString(1024, u'e') + kCut, QString(1024, u'e') + kCut}));
    EXPECT_FALSE(done);
    run.stop();
    ASSERT_TRUE(waitUntil([this] { return done; }, BuildRun::StopGraceMs + 5000));
    EXPECT_EQ(output.value(2), QString(952, u'e'));
}

// A letter whose bytes come in two reads is still one letter.
TEST_F(Run, ALetterSplitBetweenReadsStaysWhole) {
    ASSERT_TRUE(runToEnd({QStringLiteral("printf 'ab\\303'; sleep 0.3; printf '\\251cd\\n'")}));
    EXPECT_EQ(output, QStringList{QStringLiteral("ab\u00e9cd")});
}

// No process of a build is left: a step that ignores SIGTERM after Stop, a job a recipe put in the
// background after "Build finished", and both when the window closes.
TEST_F(Run, StopEndsAStepThatIgnoresSigterm) {
    // The last line keeps the shell from handing its process over to the step.
    ASSERT_TRUE(
        start(run, {QStringLiteral("echo group $$"), QStringLiteral("sh -c 'trap \"\" TERM; exec sleep 301'"),
                    QStringLiteral("echo after")}));
    const pid_t g = group();
    ASSERT_GT(g, 0);
    ASSERT_TRUE(waitUntil([g] { return liveMembers(g).size() == 2; }, 10000));
    run.stop();
    ASSERT_TRUE(waitUntil([this] { return done; }, 10000));
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(groupGone(g, BuildRun::StopGraceMs + 5000)) << "the step that ignores SIGTERM lives on";
}

TEST_F(Run, TheEndEndsWhatARecipeLeftInTheBackground) {
    write(QStringLiteral("t.mak"), "all:\n\t@sleep 303 &\n\t@echo built\n");
    ASSERT_TRUE(runToEnd({QStringLiteral("echo group $$"), QStringLiteral("make -f t.mak")}));
    EXPECT_EQ(exitStatus, 0);
    EXPECT_FALSE(stopped);
    ASSERT_EQ(output.size(), 2);
    EXPECT_EQ(output.at(1), QStringLiteral("built"));
    const pid_t g = group();
    ASSERT_GT(g, 0);
    EXPECT_TRUE(groupGone(g, BuildRun::StopGraceMs + 5000)) << "sleep 303 outlived the build";
}

// What a build left gets SIGTERM first, so that a tool can clean up: a job that records the
// signal it got and ends. No event runs while the test waits, so no SIGKILL can come. Its output goes
// nowhere: the pipe to Kelvane is closed once the shell has ended, and a write to it would end the
// job before its trap ran.
TEST_F(Run, WhatABuildLeftGetsSigtermBeforeSigkill) {
    const QString got = QDir(dir.path()).filePath(QStringLiteral("got"));
    ASSERT_TRUE(runToEnd({QStringLiteral("echo group $$"),
                          QStringLiteral("sh -c 'trap \"echo TERM > got; exit 0\" TERM; echo waiting > got; "
                                         "while :; do sleep 0.05; done' >/dev/null 2>&1 &"),
                          QStringLiteral("while [ ! -s got ]; do sleep 0.05; done")}));
    EXPECT_EQ(exitStatus, 0);
    const pid_t g = group();
    ASSERT_GT(g, 0);
    const auto readGot = [&got] {
        QFile file(got);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    };
    QElapsedTimer clock;
    clock.start();
    while (readGot() != "TERM" && clock.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_EQ(readGot(), QByteArray("TERM")) << "the job was never asked to end";
    EXPECT_TRUE(groupGone(g, BuildRun::StopGraceMs + 5000));
}

// A new build within the grace time of the last one's leftovers kills them at once: a job that
// ignores SIGTERM is gone as soon as the next build starts. No event runs while the test waits, so
// the grace timer cannot be what ends it.
TEST_F(Run, ANewBuildKillsWhatTheLastOneLeftAtOnce) {
    ASSERT_TRUE(runToEnd({QStringLiteral("echo group $$"),
                          QStringLiteral("sh -c 'trap \"\" TERM; echo ready > ready; exec sleep 304' &"),
                          QStringLiteral("while [ ! -s ready ]; do sleep 0.05; done")}));
    const pid_t g = group();
    ASSERT_GT(g, 0);
    ASSERT_EQ(liveMembers(g).size(), 1u) << "the job ignoring SIGTERM is left";
    ASSERT_TRUE(run.start({QStringLiteral("true")}, dir.path(), QProcessEnvironment::systemEnvironment()));
    QElapsedTimer clock;
    clock.start();
    while (!liveMembers(g).isEmpty() && clock.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(liveMembers(g).isEmpty()) << "the last build's leftover outlived the next start";
}

TEST_F(Run, ClosingWhileABuildRunsLeavesNothingOfItsGroup) {
    ASSERT_TRUE(
        start(run, {QStringLiteral("echo group $$"), QStringLiteral("sleep 303 &"),
                    QStringLiteral("sh -c 'trap \"\" TERM; exec sleep 301'"), QStringLiteral("echo after")}));
    const pid_t g = group();
    ASSERT_GT(g, 0);
    ASSERT_TRUE(waitUntil([g] { return liveMembers(g).size() == 3; }, 10000));
    run.stopAndWait();
    // The window's close returns with the whole group killed; the kernel takes a moment to end it.
    EXPECT_TRUE(groupGone(g, 1000)) << liveMembers(g).size() << " left";
}

TEST_F(Run, ClosingRightAfterTheEndLeavesNothingOfItsGroup) {
    auto closing = std::make_unique<BuildRun>();
    ASSERT_TRUE(start(*closing, {QStringLiteral("echo group $$"),
                                 QStringLiteral("sh -c 'trap \"\" TERM; exec sleep 302' &"),
                                 QStringLiteral("sleep 0.2")}));
    const pid_t g = group();
    ASSERT_GT(g, 0);
    ASSERT_TRUE(waitUntil([this] { return done; }, 10000));
    EXPECT_EQ(exitStatus, 0);
    closing.reset(); // the window goes before the grace time is over
    EXPECT_TRUE(groupGone(g, 1000)) << liveMembers(g).size() << " left";
}

} // namespace
