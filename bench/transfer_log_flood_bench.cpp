// A target that never stops talking, as the SIOCons page meets it: 200,000 lines of 80 characters
// arrive in 4 KiB reads into the transfer log and its view (the page on the offscreen screen).
// Reports the CPU milliseconds per 10,000 lines at the start and at the end of the flood (the same
// when the work per line does not grow with what came before), and the lines the log and its view
// hold at the end (both capped).
#include "CpuTime.h"
#include "QuietDesk.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/Tf_comm.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace {

void BM_TalkingTargetFillsTheLog(benchmark::State& state) {
    constexpr int kLines = 200000;
    constexpr int kRound = 10000;
    QuietDesk desk;
    kelvane::yaroze::SIOConsPage page;
    page.resize(800, 600);
    page.show();
    kelvane::yaroze::Tf_comm comm;
    comm.bind(desk, page.transferLog());
    page.sendFiles()->follow(comm.batch());
    comm.log().attach();
    QByteArray round;
    for (int i = 0; i < kRound; ++i)
        round += QByteArray("talk ").append(QByteArray::number(i).rightJustified(73, '.')) + "\r\n";
    for (auto _ : state) {
        double firstMs = 0;
        double lastMs = 0;
        for (int r = 0; r < kLines / kRound; ++r) {
            const double before = cpuSeconds();
            for (int at = 0; at < round.size(); at += 4096) {
                comm.log().received(round.mid(at, 4096));
                QApplication::processEvents();
            }
            const double ms = (cpuSeconds() - before) * 1000;
            if (r == 0) firstMs = ms;
            lastMs = ms;
        }
        state.SetIterationTime(lastMs / 1000);
        state.counters["first_cpu_ms_per_10k_lines"] = firstMs;
        state.counters["last_cpu_ms_per_10k_lines"] = lastMs;
        state.counters["log_lines"] = comm.log().lineCount();
        state.counters["view_lines"] = page.transferLog()->document()->blockCount();
    }
}
BENCHMARK(BM_TalkingTargetFillsTheLog)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
