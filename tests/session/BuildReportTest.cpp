/*
 * Tests BuildOutcome, the description of how a build run ended, and BuildReport, which follows one
 * build from begin through setRunning and append to end. The outcome table checks each outcome's
 * text, its status, and whether it counts as the last build. The report tests expect begin to
 * reset everything that belongs to one build: the counts, make's stop line and the unsaved flag.
 * lastFailure and lastOutcome carry over any build that does not count. end appends the outcome's
 * text as the final line. The report keeps at most 20000 lines, counts the rest as dropped, and
 * keeps every diagnostic it has read.
 */
#include "session/BuildReport.h"
#include "QtPrinters.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using kelvane::session::BuildOutcome;
using kelvane::session::BuildReport;
using Kind = BuildOutcome::Kind;

namespace {

// A fixed time, so lastFailure can be compared exactly. A later build uses this time plus 60
// seconds.
const QDateTime kWhen(QDate(2026, 3, 4), QTime(10, 20, 30));

// How a run's end reads: the outcome, its last line, the status the SIOCons page shows, and
// whether it counts as the last build.
struct OutcomeCase {
    BuildOutcome outcome;
    Kind kind;
    const char* text;
    // -1 wherever no exit status applies: a stop by signal, a shell that did not start, or a build
    // that never ran.
    int reportedStatus;
    // Only outcomes that count replace lastOutcome. Both kinds of "not started" leave the previous
    // build standing.
    bool counts;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.text;
}

class Outcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcomes, ReadAsTheBuildsLastLine) {
    const OutcomeCase& c = GetParam();
    EXPECT_EQ(c.outcome.kind, c.kind);
    EXPECT_EQ(c.outcome.text(), QString::fromUtf8(c.text));
    EXPECT_EQ(c.outcome.reportedStatus(), c.reportedStatus);
    EXPECT_EQ(c.outcome.counts(), c.counts);
    // finished() is expected to be true for Kind::Finished and for no other kind.
    EXPECT_EQ(c.outcome.finished(), c.kind == Kind::Finished);
}

// In ofRun, the true second argument turns any status into Stopped: status 0 and status 15 read
// the same. Only shellFailed keeps its reason in the text. notStarted and noMakefile are the two
// outcomes that do not count.
INSTANTIATE_TEST_SUITE_P(
    Ends, Outcomes,
    ::testing::Values(
        OutcomeCase{BuildOutcome::ofRun(0, false, kWhen), Kind::Finished, "Build finished", 0, true},
        OutcomeCase{BuildOutcome::ofRun(2, false, kWhen), Kind::Failed, "Build failed (exit status 2)", 2,
                    true},
        OutcomeCase{BuildOutcome::ofRun(255, false, kWhen), Kind::Failed, "Build failed (exit status 255)",
                    255, true},
        // A signal ends it whatever status the shell had.
        OutcomeCase{BuildOutcome::ofRun(0, true, kWhen), Kind::Stopped, "Build stopped", -1, true},
        OutcomeCase{BuildOutcome::ofRun(15, true, kWhen), Kind::Stopped, "Build stopped", -1, true},
        OutcomeCase{BuildOutcome::shellFailed("No such file", kWhen), Kind::ShellFailed,
                    "Build failed (the shell did not start: No such file)", -1, true},
        OutcomeCase{BuildOutcome::notStarted(kWhen), Kind::NotStarted, "Build not started", -1, false},
        OutcomeCase{BuildOutcome::noMakefile("main.mak", kWhen), Kind::NoMakefile,
                    "Build not started: there is no main.mak yet. Choose Compile > Build Makefile first.", -1,
                    false}));

// The summary through a build's life, and the last build that counts.
TEST(BuildReport, SummaryFollowsTheBuildAndTheLastFailureStaysUntilABuildFinishes) {
    BuildReport report;
    EXPECT_EQ(report.summary(), QStringLiteral("No build yet"));
    EXPECT_FALSE(report.lastOutcome().has_value());

    // Over this whole build, runningChanged is expected twice: true once the build runs, and false
    // when it ends.
    QSignalSpy running(&report, &BuildReport::runningChanged);
    report.begin({QStringLiteral("Working directory: /w")});
    report.setRunning();
    report.append({QStringLiteral("main.c:5:3: error: 'x' undeclared"),
                   QStringLiteral("pad.c:2:1: warning: 'f' defined but not used"),
                   QStringLiteral("pad.c:1:1: note: here"), QStringLiteral("make: Leaving directory '/w'")});
    // Each appended line is counted by its kind, one error, one warning and one note. make's
    // "Leaving directory" line counts as nothing. The outcome and the counts are joined by " — ".
    EXPECT_EQ(report.summary(), QStringLiteral("Build running — 1 error, 1 warning, 1 note"));
    report.end(BuildOutcome::ofRun(2, false, kWhen));
    EXPECT_EQ(report.summary(), QStringLiteral("Build failed (exit status 2) — 1 error, 1 warning, 1 note"));
    // The order is the header from begin, then the appended lines as given, then the outcome's
    // text added by end.
    EXPECT_EQ(report.lines(),
              QStringList({"Working directory: /w", "main.c:5:3: error: 'x' undeclared",
                           "pad.c:2:1: warning: 'f' defined but not used", "pad.c:1:1: note: here",
                           "make: Leaving directory '/w'", "Build failed (exit status 2)"}));
    // The spy's first argument in each emission is the new running state.
    ASSERT_EQ(running.count(), 2);
    EXPECT_TRUE(running.at(0).at(0).toBool());
    EXPECT_FALSE(running.at(1).at(0).toBool());
    // A failed run that counts stores its outcome's time as lastFailure.
    EXPECT_EQ(report.lastFailure(), kWhen);

    // A build that never started is no build: the failure before it stays the last.
    report.begin({QStringLiteral("Working directory: /w")});
    // begin alone is enough for the summary to say running, and it starts the counts from zero
    // again.
    EXPECT_EQ(report.summary(), QStringLiteral("Build running — 0 errors, 0 warnings, 0 notes"))
        << "a new build starts counting again";
    report.end(BuildOutcome::notStarted(kWhen));
    EXPECT_EQ(report.summary(), QStringLiteral("Build not started"));
    EXPECT_EQ(report.lastFailure(), kWhen);
    EXPECT_EQ(report.lastOutcome()->kind, Kind::Failed);

    // An empty header is allowed.
    report.begin({});
    report.end(BuildOutcome::ofRun(0, false, kWhen.addSecs(60)));
    // A Finished outcome, not just any outcome that counts, clears lastFailure.
    EXPECT_TRUE(report.lastFailure().isNull()) << "a finished build clears it";
    EXPECT_EQ(report.running(), false);
}

// One mistake in a real build's words: one error row; make's knock-on line is the outcome, shown
// in the summary, never a second error.
TEST(BuildReport, MakesOwnLineIsTheOutcomeAndNoErrorRow) {
    BuildReport report;
    report.begin({QStringLiteral("Working directory: /w")});
    report.setRunning();
    // The source excerpt, the caret line and the two make lines are no diagnostics. The two "***"
    // lines are make's stop lines, and the earlier make[1] line is the one kept.
    report.append({QStringLiteral("main.c: In function 'main':"),
                   QStringLiteral("main.c:3:12: error: 'missing' undeclared (first use in this function)"),
                   QStringLiteral("    3 |     return missing;"),
                   QStringLiteral("      |            ^~~~~~~"),
                   QStringLiteral("make[1]: *** [sub.mak:4: main.o] Error 1"),
                   QStringLiteral("make: *** [<builtin>: main.o] Error 1")});
    report.end(BuildOutcome::ofRun(2, false, kWhen));
    // Only the error line becomes a row, and its file is read as main.c.
    ASSERT_EQ(report.diagnostics().size(), 1);
    EXPECT_EQ(report.diagnostics().first().file, QStringLiteral("main.c"));
    EXPECT_EQ(report.counts().errors, 1);
    ASSERT_TRUE(report.makeStop().has_value());
    EXPECT_EQ(report.makeStop()->message, QStringLiteral("[main.o] Error 1"));
    EXPECT_EQ(report.makeStop()->file, QStringLiteral("sub.mak")) << "the first, nearest the cause";
    // make's stop sits between the outcome and the counts, shown as the file and line taken from
    // its bracket, followed by the message with that place removed.
    EXPECT_EQ(report.summary(),
              QStringLiteral("Build failed (exit status 2) — make: sub.mak, line 4: [main.o] "
                             "Error 1 — 1 error, 0 warnings, 0 notes"));

    // The next build forgets it.
    report.begin({});
    // begin clears the stop line, so a stop from an earlier build cannot show in the next one.
    EXPECT_FALSE(report.makeStop().has_value());
    EXPECT_EQ(report.summary(), QStringLiteral("Build running — 0 errors, 0 warnings, 0 notes"));
}

// A build over unsaved changes in the editor says so in its header and in its summary, to its end;
// the next build without them does not.
TEST(BuildReport, ABuildWithUnsavedChangesSaysSo) {
    BuildReport report;
    // The true second argument adds the unsaved-changes line directly after the given header
    // lines.
    report.begin({QStringLiteral("Working directory: /w")}, true);
    EXPECT_EQ(
        report.lines(),
        QStringList({"Working directory: /w",
                     "Built with unsaved changes in the editor: make reads the files as they are on disk."}));
    report.end(BuildOutcome::ofRun(0, false, kWhen));
    // The flag lasts to the end of this build. The next begin without the argument clears it.
    EXPECT_TRUE(report.builtUnsaved());
    EXPECT_EQ(report.summary(), QStringLiteral("Build finished — 0 errors, 0 warnings, 0 notes — built with "
                                               "unsaved changes in the editor"));
    report.begin({QStringLiteral("Working directory: /w")});
    report.end(BuildOutcome::ofRun(0, false, kWhen));
    EXPECT_FALSE(report.builtUnsaved());
    EXPECT_EQ(report.summary(), QStringLiteral("Build finished — 0 errors, 0 warnings, 0 notes"));
}

// A flood: the newest 20,000 lines kept whatever the size of the pieces they came in, every
// diagnostic kept, the summary saying how many went.
struct FloodCase {
    int lines;      // plain lines after the header
    int piece;      // lines per append
    // Traced through the code: the kept lines are the header, the warning line, the plain lines
    // and the outcome line, so lines + 3 in all. For 100000 lines that is 100003 lines, and 100003
    // - 20000 = 80003 dropped.
    qint64 dropped; // by hand: header + lines + end - 20000
    const char* first;
};

void PrintTo(const FloodCase& c, std::ostream* os) {
    *os << c.lines << " lines in pieces of " << c.piece;
}

class Floods : public ::testing::TestWithParam<FloodCase> {};

TEST_P(Floods, KeepTheNewestLinesAndEveryDiagnostic) {
    const FloodCase& c = GetParam();
    BuildReport report;
    report.begin({QStringLiteral("header")});
    report.append({QStringLiteral("pad.c:2:1: warning: 'f' defined but not used")});
    // Named lines make it possible to check exactly which line is the first one kept.
    QStringList flood;
    for (int i = 0; i < c.lines; ++i)
        flood << QStringLiteral("line %1").arg(i);
    // The last piece may be short. 30000 lines in pieces of 7 end with a piece of 5, and mid
    // returns only what is left.
    for (int from = 0; from < c.lines; from += c.piece)
        report.append(flood.mid(from, c.piece));
    report.end(BuildOutcome::ofRun(2, false, kWhen));
    // The header, the warning line, the plain lines and the outcome line, capped at 20000. For
    // 19997 lines that is exactly 20000, so nothing is dropped.
    ASSERT_EQ(report.lines().size(), qsizetype(std::min<qint64>(20000, c.lines + 3)));
    EXPECT_EQ(report.lines().first(), QString::fromLatin1(c.first));
    EXPECT_EQ(report.lines().last(), QStringLiteral("Build failed (exit status 2)"));
    // The count of dropped lines grows across appends and is not reset by each piece.
    EXPECT_EQ(report.droppedLines(), c.dropped);
    // The warning was the second line, so it is dropped in every case with one or more lines
    // dropped.
    ASSERT_EQ(report.diagnostics().size(), 1) << "a diagnostic whose line went is still kept";
    EXPECT_EQ(report.diagnostics().first().file, QStringLiteral("pad.c"));
    const QString tail =
        c.dropped > 0 ? QStringLiteral(" — the first %1 lines of output were not kept, only the last 20000")
                            .arg(c.dropped)
                      : QString();
    EXPECT_EQ(report.summary(),
              QStringLiteral("Build failed (exit status 2) — 0 errors, 1 warning, 0 notes") + tail);
}

INSTANTIATE_TEST_SUITE_P(Lines, Floods,
                         ::testing::Values(FloodCase{19997, 1000, 0, "header"},
                                           FloodCase{19998, 19998, 1,
                                                     "pad.c:2:1: warning: 'f' defined but not used"},
                                           FloodCase{100000, 5000, 80003, "line 80001"},
                                           FloodCase{100000, 100000, 80003, "line 80001"},
                                           FloodCase{30000, 7, 10003, "line 10001"}));

} // namespace
