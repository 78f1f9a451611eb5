#include "Console.h"
#include "SioconsOptions.h"

#include <QCoreApplication>

// siocons: loads and runs a program on the Net Yaroze from a shell, make or Kelvane's Run.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("siocons"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVANE_VERSION));
    kelvane::siocons::Console console(kelvane::siocons::parseSioconsOptions(QCoreApplication::arguments().mid(1)));
    return console.run();
}
