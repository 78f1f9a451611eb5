#include "app/KelvaneProgram.h"
#include "app/SessionSignals.h"
#include "app/SettingsLocation.h"
#include "app/TfrmIDE.h"
#include "common/QtDesk.h"
#include "yaroze/SimulatorRun.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvane.png")));

    // What a killed Kelvane's built-in simulator left in the temporary folder.
    kelvane::yaroze::SimulatorRun::removeStaleFolders(QDir::tempPath());

    // Listen before the settings files exist, so a request that comes early is not lost.
    kelvane::app::SessionSignals sessionSignals;
    kelvane::common::QtDesk desk;
    kelvane::app::KelvaneProgram program(
        desk, kelvane::app::settingsDirectory(QCoreApplication::applicationDirPath()));
    desk.setParentWindow(&program.frmIDE());

    QObject::connect(&sessionSignals, &kelvane::app::SessionSignals::closeRequested, &program.frmIDE(),
                     [&program] {
                         // A close that could not write the settings keeps the program running, as any failed
                         // close does.
                         if (program.frmIDE().close()) QCoreApplication::exit(0);
                     });

    program.frmIDE().show();
    return QApplication::exec();
}
