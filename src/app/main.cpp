#include "KelvaneProgram.h"
#include "QtDesk.h"
#include "TfrmIDE.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kelvane"));

    kelvane::common::QtDesk desk;
    kelvane::app::KelvaneProgram program(desk, QCoreApplication::applicationDirPath());
    desk.setParentWindow(program.frmIDE.get());
    program.frmIDE->show();
    return QApplication::exec();
}
