#pragma once

#include "base/LineSettings.h"

#include <QString>
#include <QStringList>

// The command line of the console program: the DOS form Kelvane writes for Run and Launch SIOCONS
// ("-p0x02e8,4 -B115200 auto": the I/O base of COMM 1 to COMM 4 and its interrupt, the speed, the
// script), and Linux options beside it (--device, --baud, --break, --batch, --watch, --wait-on-error,
// --help, --version).
namespace kelvane::siocons {

struct SioconsOptions {
    int comPort = 1;                        // COMM n, from -p; COMM 1 when not given
    QString device;                         // --device: a device named outright, in place of COMM n
    int baud = kelvane::base::MonitorSpeed; // one of the seven line speeds; the monitor's own when not given
    QString script;                         // the script to run first; empty: none
    bool batch = false;                     // --batch: no terminal afterwards, even on a terminal
    bool breakFirst = false;                // --break: stop the running program before anything else
    int watchSeconds = 0;     // --watch N: without a terminal, show the target's output N s more
    bool waitOnError = false; // --wait-on-error: after a failure, a key on the terminal ends the program
    bool help = false;
    bool version = false;
    QString error; // why the command line was refused; empty when it was not
};

// The COMM port (1 to 4) whose I/O base a -p value names ("0x02e8,4", "2e8", "0x03F8,3"), or 0.
int comPortOfBase(const QString& value);

// The options of arguments (without the program name).
SioconsOptions parseSioconsOptions(const QStringList& arguments);

// What --help prints.
QString sioconsUsage();

} // namespace kelvane::siocons
