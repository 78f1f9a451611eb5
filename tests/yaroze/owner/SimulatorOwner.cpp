// A small Kelvane for the built-in simulator's tests: it starts the simulator beside it as Kelvane
// does (SimulatorRun), says "simulator PID DEVICE" on a line, and runs until it is killed, so that a
// test can kill it for real and see what is left. It ends by itself after a minute, in case the test
// that started it is gone.
#include "yaroze/SimulatorChoice.h"
#include "yaroze/SimulatorRun.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kelvane::yaroze::SimulatorRun run(kelvane::yaroze::findSimulator(QCoreApplication::applicationDirPath()));
    if (!run.start(115200)) {
        std::printf("failed %s\n", run.why().toLocal8Bit().constData());
        return 2;
    }
    std::printf("simulator %lld %s\n", static_cast<long long>(run.processId()),
                run.device().toLocal8Bit().constData());
    std::fflush(stdout);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
