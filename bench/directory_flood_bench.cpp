// "Get Directory List" on the Yaroze Dir page while the target floods the line: the simulated Net
// Yaroze sends 20,000 lines of text ahead of its listing, as fast as the pseudo-terminal takes
// them. Reports the CPU seconds this process spends on the one request, from the click until the
// listing is shown, and whether the listing came through.
#include "CpuTime.h"
#include "QuietDesk.h"
#include "SimulatorProcess.h"
#include "common/Workspace.h"
#include "session/BatchList.h"
#include "yaroze/ConsoleCommands.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/Tf_comm.h"
#include "yaroze/YarozeDirPage.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFloodLines = 20000;

// The SIOCons page on the screen (offscreen platform), its COMM 1 on the simulator at 115200 bit/s,
// connected as the "Connect to Yaroze" button does.
struct Console {
    explicit Console(int floodLines)
        : sim({QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--no-pace"),
               QStringLiteral("--flood-dir"), QString::number(floodLines)}) {
        QFile ports(QDir(programDir.path()).filePath(QStringLiteral("ports.dat")));
        ports.open(QIODevice::WriteOnly);
        ports.write(sim.device().toLatin1() + "\n");
        ports.close();
        ws.setProgramDir(programDir.path());
        comm.setProgramDir(programDir.path());
        comm.setSyncTime(100);
        comm.setcom(0);
        comm.setSpeed(115200);
        page.resize(800, 600);
        page.show();
        QApplication::processEvents();
        // The window's view of the log is part of what a flood costs.
        comm.bind(desk, page.transferLog());
        page.sendFiles()->follow(comm.batch());
        commands = std::make_unique<kelvane::yaroze::ConsoleCommands>(
            ws, desk,
            kelvane::yaroze::ConsoleCommands::Controls{
                &page, &comm, &window, {}, [] { return QDateTime(); }, &batch});
        page.sendFiles()->findChild<QPushButton*>(QStringLiteral("btnConnect"))->click();
        connected = SimulatorProcess::waitUntil([this] { return log().contains(QLatin1String(">>")); });
    }
    ~Console() { comm.closecom(); }

    QString log() const { return comm.log().lines().join(QLatin1Char('\n')); }

    // Declared first so that it outlives the port that talks to it.
    SimulatorProcess sim;
    QTemporaryDir programDir;
    QuietDesk desk;
    kelvane::common::Workspace ws;
    QMainWindow window;
    kelvane::session::BatchList batch;
    kelvane::yaroze::SIOConsPage page;
    kelvane::yaroze::Tf_comm comm;
    std::unique_ptr<kelvane::yaroze::ConsoleCommands> commands;
    bool connected = false;
};

void BM_DirectoryRequestUnderFlood(benchmark::State& state) {
    Console console(int(state.range(0)));
    if (!console.connected) {
        state.SkipWithError("the simulator never prompted");
        return;
    }
    QListWidget* dirbox = console.page.yarozeDir()->findChild<QListWidget*>("dirbox");
    for (auto _ : state) {
        dirbox->clear();
        const double cpuBefore = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        console.page.yarozeDir()->findChild<QPushButton*>("SpeedButton8")->click();
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        state.counters["cpu_s"] = cpuSeconds() - cpuBefore;
        state.counters["listed"] = dirbox->count();
        state.counters["answered"] =
            dirbox->count() > 0 && dirbox->item(0)->text() == QLatin1String("001:.") ? 1 : 0;
    }
    state.counters["flood_lines"] = double(state.range(0));
}
BENCHMARK(BM_DirectoryRequestUnderFlood)
    ->Arg(kFloodLines)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
