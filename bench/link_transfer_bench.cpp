// What a user waits for on the link, against the simulated Net Yaroze with wire pacing (no answer
// comes sooner than its bytes would take on a real line, 10 bits a byte):
// - a binary write of 256 KiB at 115200 bit/s with the default sync delay of 100 ms, as elapsed
//   time over the wire time of the bytes sent, and the CPU seconds this process spends per second
//   of transfer;
// - a binary write of 4 KiB at 9600 bit/s with the default sync delay: the same ratio at the
//   slowest speed, short enough for every run;
// - 40 KiB at 9600 bit/s with a sync delay of 10 ms, where the PC writes faster than the line
//   drains: it completes, and the simulator has the whole write some time after the PC is done;
// - an open, idle port: CPU seconds per second;
// - a prompt wait that is never answered;
// - how long a 64 KiB write at 115200 bit/s takes to give up on a target that falls silent after
//   6,000 bytes (three blocks in a row without their "Y");
// - loading an ELF executable of 64 segments of 16 bytes, 32 bytes apart (joined into one write)
//   and 4 KiB apart (64 writes, as every such file went before segments were joined).
#include "CpuTime.h"
#include "DownloadElf.h"
#include "SimulatorProcess.h"
#include "link/Link.h"
#include "link/PortError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using kelvane::link::Link;

namespace {

// The simulator on its pseudo-terminal, with COMM 1 of a temporary program directory on it and the
// link open at rate.
class Bench {
public:
    Bench(int rate, int syncMs, const QStringList& faults = {})
        : m_sim(QStringList{QStringLiteral("--rate"), QString::number(rate)} + faults) {
        QFile ports(QDir(m_dir.path()).filePath(QStringLiteral("ports.dat")));
        ports.open(QIODevice::WriteOnly);
        ports.write(m_sim.device().toLatin1() + "\n");
        ports.close();
        comm.setProgramDir(m_dir.path());
        comm.setcom(0);
        comm.setSpeed(rate == 9600 ? 9600 : 115200);
        comm.setSyncTime(syncMs);
        comm.openport();
    }
    // Waits until the simulator has taken the whole write, however far behind the PC it is.
    bool waitUntilLanded() { return !m_sim.take(QStringLiteral("bwr done"), 120000).isEmpty(); }
    ~Bench() { comm.closecom(); }

    QTemporaryDir m_dir;
    SimulatorProcess m_sim;
    Link comm;
};

void transfer(benchmark::State& state, int rate, int syncMs, int bytes) {
    Bench bench(rate, syncMs);
    const QByteArray data(bytes, '\x5A');
    const int blocks = (bytes + Link::BlockSize - 1) / Link::BlockSize;
    const double wireSeconds = double(4 + 9 + blocks * (Link::BlockSize + 2) + 1) * 10.0 / rate;
    for (auto _ : state) {
        qint64 fullest = 0;
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        bench.comm.channel().binarywrite(0x80100000, data, [&](qint64) {
            fullest = std::max(fullest, bench.comm.port().io()->bytesToWrite());
        });
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        const double cpu = cpuSeconds() - cpuBefore;
        const bool landed = bench.waitUntilLanded();
        state.counters["landed_over_wire"] = landed ? double(clock.nsecsElapsed()) / 1e9 / wireSeconds : 0.0;
        state.SetIterationTime(elapsed);
        state.counters["elapsed_over_wire"] = elapsed / wireSeconds;
        state.counters["cpu_s_per_s"] = cpu / elapsed;
        state.counters["wire_s"] = wireSeconds;
        state.counters["queue_fullest"] = double(fullest);
        state.counters["ended_open"] = bench.comm.isOpen() ? 1 : 0;
    }
}

void BM_BinaryWrite256KiBAt115200(benchmark::State& state) {
    transfer(state, 115200, 100, 256 * 1024);
}
BENCHMARK(BM_BinaryWrite256KiBAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_BinaryWrite4KiBAt9600(benchmark::State& state) {
    transfer(state, 9600, 100, 4 * 1024);
}
BENCHMARK(BM_BinaryWrite4KiBAt9600)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_BinaryWrite40KiBAt9600Sync10(benchmark::State& state) {
    transfer(state, 9600, 10, 40 * 1024);
}
BENCHMARK(BM_BinaryWrite40KiBAt9600Sync10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_IdleOpenPort(benchmark::State& state) {
    Bench bench(115200, 100);
    for (auto _ : state) {
        const double cpuBefore = cpuSeconds();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(3.0);
        state.counters["cpu_s_per_s"] = (cpuSeconds() - cpuBefore) / 3.0;
    }
}
BENCHMARK(BM_IdleOpenPort)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_UnansweredPromptWait(benchmark::State& state) {
    Bench bench(115200, 100);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = cpuSeconds();
        benchmark::DoNotOptimize(bench.comm.psxwait(QStringLiteral("never")));
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        state.counters["cpu_s_per_s"] = (cpuSeconds() - cpuBefore) / elapsed;
    }
}
BENCHMARK(BM_UnansweredPromptWait)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GiveUpOnASilentTargetAt115200(benchmark::State& state) {
    Bench bench(115200, 100, {QStringLiteral("--silent-after"), QStringLiteral("6000")});
    const QByteArray data(64 * 1024, '\x5A');
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        bool gaveUp = false;
        try {
            bench.comm.channel().binarywrite(0x80100000, data);
        } catch (const kelvane::link::PortError&) {
            gaveUp = true;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["gave_up"] = gaveUp ? 1 : 0;
        state.counters["blocks_sent"] = bench.comm.channel().acknowledgements().blocks;
    }
}
BENCHMARK(BM_GiveUpOnASilentTargetAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void loadSegments(benchmark::State& state, std::uint32_t apart) {
    Bench bench(115200, 100);
    QTemporaryDir dir;
    DownloadElf elf;
    elf.entry = 0x80100000u;
    for (std::uint32_t i = 0; i < 64; ++i)
        elf.segments.push_back(DownloadElf::Segment{0x80100000u + apart * i, QByteArray(16, char(i))});
    QFile file(QDir(dir.path()).filePath(QStringLiteral("tiny.elf")));
    file.open(QIODevice::WriteOnly);
    file.write(elf.bytes());
    file.close();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        bench.comm.sendfile(QStringLiteral("load@tiny.elf"), dir.path());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["loaded"] = bench.comm.loaddone() ? 1 : 0;
    }
}

void BM_Load64NearSegmentsAt115200(benchmark::State& state) {
    loadSegments(state, 32);
}
BENCHMARK(BM_Load64NearSegmentsAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_Load64FarSegmentsAt115200(benchmark::State& state) {
    loadSegments(state, 0x1000);
}
BENCHMARK(BM_Load64FarSegmentsAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
