#include "siocons/Console.h"
#include "siocons/SioconsOptions.h"

#include <QCoreApplication>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// siocons: loads and runs a program on the Net Yaroze from a shell, make or Kelvane's Run.
int main(int argc, char** argv) {
    // A standard descriptor started closed (siocons >&-) is /dev/null: otherwise the next file
    // opened, the serial port itself, would take its number and receive the program's output.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF && ::open("/dev/null", O_RDWR) != fd) return 1;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("siocons"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVANE_VERSION));
    kelvane::siocons::Console console(
        kelvane::siocons::parseSioconsOptions(QCoreApplication::arguments().mid(1)));
    return console.run();
}
