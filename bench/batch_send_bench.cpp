// Send All and Run as a user waits for it, against the simulated Net Yaroze with wire pacing at
// 115200 bit/s and the default sync delay of 100 ms: two 100 KiB data files and an executable of
// 256 KiB in four sections, then "go". Reports elapsed time over the wire time of the bytes sent,
// and the CPU seconds this process spends per second of transfer.
#include "CpuTime.h"
#include "DownloadExe.h"
#include "SimulatorProcess.h"
#include "link/Link.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using kelvane::link::Link;

namespace {

struct Section {
    const char* name;
    quint32 vaddr;
    int size;
};

// An ECOFF executable of these sections, each filled with a pattern.
QByteArray executable(const std::vector<Section>& sections) {
    DownloadExe exe;
    exe.sectionCount = quint16(sections.size());
    exe.entry = sections.front().vaddr;
    for (size_t i = 0; i < sections.size(); ++i) {
        QByteArray data(sections[i].size, '\0');
        for (int b = 0; b < data.size(); ++b)
            data[b] = char(b * 31 + int(i));
        exe.sections.push_back({QString::fromLatin1(sections[i].name), sections[i].vaddr, data});
    }
    return exe.bytes();
}

qint64 wireBytes(qint64 size) {
    return 4 + 9 + (size + Link::BlockSize - 1) / Link::BlockSize * (Link::BlockSize + 2) + 1;
}

void BM_SendAllAndRunAt115200(benchmark::State& state) {
    QTemporaryDir dir;
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("115200")});
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(QDir(dir.path()).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    write(QStringLiteral("ports.dat"), sim.device().toLatin1() + "\n");
    const std::vector<Section> sections{{".text", 0x80140000u, 200 * 1024},
                                        {".rdata", 0x80172000u, 24 * 1024},
                                        {".data", 0x80178000u, 28 * 1024},
                                        {".sdata", 0x8017F000u, 4 * 1024}};
    write(QStringLiteral("MAIN.EXE"), executable(sections));
    write(QStringLiteral("a.bin"), QByteArray(100 * 1024, 'a'));
    write(QStringLiteral("b.bin"), QByteArray(100 * 1024, 'b'));
    const QStringList lines{QStringLiteral("dload@a.bin@80200000"), QStringLiteral("dload@b.bin@80220000"),
                            QStringLiteral("load@main.exe"), QStringLiteral("go")};

    Link comm;
    comm.setProgramDir(dir.path());
    comm.setcom(0);
    comm.setSpeed(115200);
    comm.setSyncTime(100);
    comm.openport();

    qint64 wire = 2 * wireBytes(100 * 1024) + 16 + 3;
    for (const Section& s : sections)
        wire += wireBytes(s.size);
    const double wireSeconds = double(wire) * 10.0 / 115200.0;
    for (auto _ : state) {
        // The size pass, as Send All and Run makes it before anything goes out.
        const kelvane::link::BatchPlan plan = kelvane::link::BatchPlan::make(lines, dir.path());
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        comm.runBatch(plan, {});
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        state.counters["elapsed_over_wire"] = elapsed / wireSeconds;
        state.counters["cpu_s_per_s"] = (cpuSeconds() - cpuBefore) / elapsed;
        state.counters["wire_s"] = wireSeconds;
        state.counters["sent_all"] = comm.download().batchSent() == comm.download().batchTotal() ? 1 : 0;
    }
    comm.closecom();
}
BENCHMARK(BM_SendAllAndRunAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
