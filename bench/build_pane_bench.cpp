// Compile as the user waits for it: in the whole main window over the sample program, from Compile
// to the first line make prints in the Build Output pane; and the pane taking the output of a real
// process - 100,000 lines, a flood of 4,000,000 lines, one line of 300 MiB without an end - until
// the build's end line is shown, with the longest time the window went without serving its events
// meanwhile (counter stall_ms), the CPU time, and the memory the process holds afterwards
// (counter rss_mib).
#include "CpuTime.h"
#include "QuietDesk.h"
#include "app/TfrmIDE.h"
#include "session/BuildReport.h"
#include "toolchain/BuildCommands.h"
#include "toolchain/BuildOutputPane.h"
#include "toolchain/BuildRun.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

using kelvane::app::TfrmIDE;

namespace {

// Serves events until done() or the limit; false at the limit.
bool serveUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void BM_CompileToFirstOutputLine(benchmark::State& state) {
    if (QStandardPaths::findExecutable(QStringLiteral("mipsel-linux-gnu-gcc")).isEmpty()) {
        state.SkipWithError("mipsel-linux-gnu-gcc is not installed");
        return;
    }
    qunsetenv("CC");
    QTemporaryDir programDir, workDir;
    const QDir sample(QStringLiteral(KELVANE_SAMPLES "/hello"));
    for (const QString& name : sample.entryList(QDir::Files))
        QFile::copy(sample.filePath(name), workDir.filePath(name));
    QuietDesk desk;
    desk.openAnswer = workDir.filePath(QStringLiteral("main.c"));
    auto ide = std::make_unique<TfrmIDE>(desk, programDir.path());
    ide->show();
    ide->findChild<QAction*>(QStringLiteral("Open1"))->trigger();
    ide->findChild<QAction*>(QStringLiteral("BuildMakefile1"))->trigger();
    kelvane::toolchain::BuildOutputPane& pane =
        *ide->findChild<kelvane::toolchain::BuildOutputPane*>(QStringLiteral("BuildOutputPane"));
    const QLabel* summary = pane.findChild<QLabel*>(QStringLiteral("buildSummary"));
    const auto running = [summary] { return summary->text().startsWith(QLatin1String("Build running")); };
    for (auto _ : state) {
        state.PauseTiming();
        // Each build compiles from scratch, as the first Compile of a session does.
        for (const char* made : {"main.o", "count.o", "main"})
            QFile::remove(workDir.filePath(QLatin1String(made)));
        state.ResumeTiming();
        ide->findChild<QAction*>(QStringLiteral("Compile1"))->trigger();
        const int header = int(pane.lines().size());
        if (!serveUntil([&] { return pane.lines().size() > header || !running(); }, 60000)) {
            state.SkipWithError("no output within 60 s");
            break;
        }
        state.PauseTiming();
        if (!serveUntil([&] { return !running(); }, 120000)) {
            state.SkipWithError("the build never ended");
            break;
        }
        state.ResumeTiming();
    }
    if (pane.lines().value(pane.lines().size() - 1) != QLatin1String("Build finished"))
        state.SkipWithError(
            qPrintable(QStringLiteral("the sample did not build: ") + pane.lines().join('\n')));
    ide->findChild<kelvane::toolchain::BuildCommands*>()->stopBuild();
}
BENCHMARK(BM_CompileToFirstOutputLine)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The memory the process holds now (resident set), in MiB.
double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// The pane fed by a real process running script, wired as Compile wires it: the end line comes
// when the process has ended. Times the whole run until the end line is shown.
void paneTakes(benchmark::State& state, const QString& script) {
    kelvane::session::BuildReport report;
    kelvane::toolchain::BuildOutputPane pane(report);
    const QPlainTextEdit* text = pane.findChild<QPlainTextEdit*>(QStringLiteral("buildText"));
    pane.resize(900, 400);
    pane.show();
    QApplication::processEvents();
    kelvane::toolchain::BuildRun run;
    QObject::connect(&run, &kelvane::toolchain::BuildRun::output, &report,
                     &kelvane::session::BuildReport::append);
    QObject::connect(&run, &kelvane::toolchain::BuildRun::ended, &report, [&report](int, bool) {
        report.end(kelvane::session::BuildOutcome::ofRun(0, false, {}));
    });
    const auto endShown = [text] {
        return text->document()->lastBlock().text() == QLatin1String("Build finished");
    };
    double longestStallMs = 0;
    const double cpuBefore = cpuSeconds();
    for (auto _ : state) {
        report.begin({QStringLiteral("bench")});
        // The window's view of time: the longest gap between turns of its event loop.
        QElapsedTimer sinceTurn;
        sinceTurn.start();
        QTimer turn;
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&] {
            longestStallMs = std::max(longestStallMs, static_cast<double>(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        turn.start();
        if (!run.start({script}, QDir::tempPath(), QProcessEnvironment::systemEnvironment())) {
            state.SkipWithError(qPrintable(run.why()));
            break;
        }
        if (!serveUntil(endShown, 300000)) {
            state.SkipWithError("the pane never showed the end");
            run.stopAndWait();
            break;
        }
        turn.stop();
    }
    state.counters["stall_ms"] = longestStallMs;
    state.counters["cpu_s"] = (cpuSeconds() - cpuBefore) / double(state.iterations());
    state.counters["rows"] = double(report.diagnostics().size());
    state.counters["kept_lines"] = double(pane.lines().size());
    state.counters["rss_mib"] = residentMiB();
}

void BM_PaneTakes100000Lines(benchmark::State& state) {
    // Compiler-like output: every tenth line a warning that becomes a row.
    paneTakes(state,
              QStringLiteral("awk 'BEGIN { for (i = 1; i <= 100000; i++) if (i % 10 == 0) "
                             "printf \"main.c:%d:5: warning: unused variable x%d\\n\", i, i; "
                             "else printf \"mipsel-linux-gnu-gcc -c -o obj%d.o part%d.c\\n\", i, i }'"));
}
BENCHMARK(BM_PaneTakes100000Lines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A tool gone wrong: 4,000,000 lines as fast as a process can write them, every thousandth a
// warning, then the end.
void BM_PaneTakes4MLinesAndEnds(benchmark::State& state) {
    paneTakes(state, QStringLiteral("awk 'BEGIN { for (i = 1; i <= 4000000; i++) if (i % 1000 == 0) "
                                    "printf \"main.c:%d:5: warning: unused variable x%d\\n\", i, i; "
                                    "else printf \"line %d of a flood\\n\", i }'"));
}
BENCHMARK(BM_PaneTakes4MLinesAndEnds)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One line of 300 MiB that never ends, then the end.
void BM_PaneTakesA300MiBLine(benchmark::State& state) {
    paneTakes(state, QStringLiteral("head -c 314572800 /dev/zero | tr '\\0' x"));
}
BENCHMARK(BM_PaneTakesA300MiBLine)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
