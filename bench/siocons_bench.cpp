// The console program as make or a shell runs it, headless: "siocons --device DEV -B115200 --batch
// auto" sending a 256 KiB data file to the paced simulator. Reports the whole run over the time the
// bytes need on the wire (over_wire), and the time from starting the program to the first byte on
// the wire (first_byte_ms).
#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kBytes = 256 * 1024;
constexpr int kRate = 115200;

void BM_SioconsHeadless256KiBAt115200(benchmark::State& state) {
    const QString siocons = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("siocons"));
    QByteArray data(kBytes, '\0');
    for (int i = 0; i < kBytes; ++i)
        data[i] = char((i * 31 + i / 509) & 0xff);
    QTemporaryDir work;
    QFile file(work.filePath(QStringLiteral("level.bin")));
    file.open(QIODevice::WriteOnly);
    file.write(data);
    file.close();
    QFile script(work.filePath(QStringLiteral("auto")));
    script.open(QIODevice::WriteOnly);
    script.write("local dload level.bin 80100000\r\n");
    script.close();
    double overWire = 0, firstByteMs = 0;
    for (auto _ : state) {
        SimulatorProcess sim({QStringLiteral("--rate"), QString::number(kRate)});
        if (!sim.started()) {
            state.SkipWithError("the simulator did not start");
            break;
        }
        QProcess run;
        run.setWorkingDirectory(work.path());
        run.setStandardInputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        run.start(siocons, {QStringLiteral("--device"), sim.device(), QStringLiteral("-B115200"),
                            QStringLiteral("--batch"), QStringLiteral("auto")});
        if (sim.wire(1, 10000).isEmpty()) {
            state.SkipWithError("nothing came on the wire within 10 s");
            break;
        }
        firstByteMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!SimulatorProcess::waitUntil([&] { return run.state() == QProcess::NotRunning; }, 120000) ||
            run.exitCode() != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("siocons failed: ") + run.readAllStandardError()));
            break;
        }
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        // Ten bits a byte on the line: start, eight data bits, stop.
        overWire = seconds / (double(kBytes) * 10 / kRate);
        if (sim.peek(0x80100000, kBytes) != data) state.SkipWithError("the data did not land whole");
    }
    state.counters["over_wire"] = overWire;
    state.counters["first_byte_ms"] = firstByteMs;
    state.counters["wire_s"] = double(kBytes) * 10 / kRate;
}
BENCHMARK(BM_SioconsHeadless256KiBAt115200)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
