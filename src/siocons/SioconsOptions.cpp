#include "siocons/SioconsOptions.h"

namespace kelvane::siocons {

namespace {

// The longest --watch: a day, well inside what the timer holds in milliseconds.
constexpr int kMaxWatchSeconds = 86400;

// Digits only: no sign, no space (Qt's number reading takes "+5" and " 5").
bool onlyDigits(const QString& text, int base) {
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hex = base == 16 && ((c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                                        (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
        if (!digit && !hex) return false;
    }
    return true;
}

// A whole decimal number, or -1 (also when it is beyond an int).
int decimal(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok && onlyDigits(text, 10) ? value : -1;
}

} // namespace

int comPortOfBase(const QString& value) {
    QString base = value.section(QLatin1Char(','), 0, 0).trimmed();
    if (base.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) base = base.mid(2);
    bool ok = false;
    const int address = base.toInt(&ok, 16);
    if (!ok || !onlyDigits(base, 16)) return 0;
    // The interrupt after the comma is the DOS program's own business; it only has to be a number.
    if (value.contains(QLatin1Char(',')) && decimal(value.section(QLatin1Char(','), 1)) < 0) return 0;
    return kelvane::base::comPortAtIoBase(address);
}

SioconsOptions parseSioconsOptions(const QStringList& arguments) {
    SioconsOptions o;
    auto fail = [&o](const QString& why) {
        if (o.error.isEmpty()) o.error = why;
    };
    bool named = false, numbered = false;
    auto setBaud = [&](const QString& text, const QString& option) {
        const int rate = decimal(text);
        if (!kelvane::base::isLineSpeed(rate))
            fail(QStringLiteral("%1%2: not one of the speeds %3")
                     .arg(option, text, kelvane::base::lineSpeedTexts().join(QStringLiteral(", "))));
        else
            o.baud = rate;
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // A Linux option's value after "=" or as the next word.
        auto value = [&](const QString& name, QString* out) {
            if (a.startsWith(name + QLatin1Char('='))) {
                *out = a.mid(name.size() + 1);
                return true;
            }
            if (a != name) return false;
            if (i + 1 >= arguments.size()) {
                fail(QStringLiteral("%1: needs a value").arg(name));
                *out = QString();
                return true;
            }
            *out = arguments.at(++i);
            return true;
        };
        QString v;
        if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("-?")) {
            o.help = true;
        } else if (a == QLatin1String("--version")) {
            o.version = true;
        } else if (a == QLatin1String("--batch")) {
            o.batch = true;
        } else if (a == QLatin1String("--break")) {
            o.breakFirst = true;
        } else if (a == QLatin1String("--wait-on-error")) {
            o.waitOnError = true;
        } else if (value(QStringLiteral("--device"), &v)) {
            if (v.isEmpty()) fail(QStringLiteral("--device: needs a device path or socket://HOST:PORT"));
            o.device = v;
            named = true;
        } else if (value(QStringLiteral("--baud"), &v)) {
            setBaud(v, QStringLiteral("--baud "));
        } else if (value(QStringLiteral("--watch"), &v)) {
            const int seconds = decimal(v);
            if (seconds < 0 || seconds > kMaxWatchSeconds)
                fail(QStringLiteral("--watch %1: give a number of seconds from 0 to %2")
                         .arg(v)
                         .arg(kMaxWatchSeconds));
            else
                o.watchSeconds = seconds;
        } else if (a.startsWith(QLatin1String("-p")) || a.startsWith(QLatin1String("-P"))) {
            const QString base =
                a.size() > 2 ? a.mid(2) : (i + 1 < arguments.size() ? arguments.at(++i) : QString());
            const int port = comPortOfBase(base);
            if (port == 0)
                fail(QStringLiteral("-p%1: not a port address of COMM 1 to COMM 4 (%2)")
                         .arg(base, kelvane::base::commBasesText()));
            else
                o.comPort = port;
            numbered = true;
        } else if (a.startsWith(QLatin1String("-B")) || a.startsWith(QLatin1String("-b"))) {
            const QString rate =
                a.size() > 2 ? a.mid(2) : (i + 1 < arguments.size() ? arguments.at(++i) : QString());
            setBaud(rate, QStringLiteral("-B"));
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            fail(QStringLiteral("%1: unknown option").arg(a));
        } else if (o.script.isEmpty()) {
            o.script = a;
        } else {
            fail(QStringLiteral("%1: only one script can be run").arg(a));
        }
    }
    if (named && numbered) fail(QStringLiteral("-p and --device: give one of them"));
    return o;
}

QString sioconsUsage() {
    // "9600 (default), 14400, … 57600 or 115200": the monitor's own speed is the default.
    QStringList speeds = kelvane::base::lineSpeedTexts();
    const QString fastest = speeds.takeLast();
    speeds[kelvane::base::lineSpeedPosition(kelvane::base::MonitorSpeed)] += QStringLiteral(" (default)");
    return QStringLiteral(
               "Usage: siocons [-pADDR,IRQ | --device PATH] [-BRATE | --baud RATE] [--break] [--batch]\n"
               "               [--watch SECONDS] [--wait-on-error] [SCRIPT]\n"
               "Loads and runs a program on the Net Yaroze through its boot monitor, then talks to it.\n"
               "\n"
               "  -pADDR,IRQ      COMM 1 to 4 by I/O base: %1;\n"
               "                  the device of COMM n comes from ports.dat beside the program (default COMM "
               "1)\n"
               "  --device PATH   this serial device instead (/dev/ttyUSB0, /dev/serial/by-id/...),\n"
               "                  or socket://HOST:PORT for a serial-to-network server\n"
               "  -BRATE, --baud RATE\n"
               "                  %2 or %3 bit/s\n"
               "  SCRIPT          a SIOCONS script: local dload FILE ADDRESS, local load FILE, go\n"
               "  --break         first send the break (Ctrl+C), which stops a program still running, and\n"
               "                  wait about a second for the monitor's prompt \">>\"\n"
               "  --batch         no terminal after the script, even when run from one\n"
               "  --watch SECONDS without a terminal, show the program's output for SECONDS more\n"
               "  --wait-on-error after a failure, keep the terminal until a key is pressed (Kelvane's Run\n"
               "                  gives it, so that its terminal window does not close before it is read)\n"
               "  --help, --version\n"
               "\n"
               "On a terminal, after the script, keys go to the target (Enter as CR) and its output is "
               "shown:\n"
               "Ctrl+C is the break that stops the running program, Ctrl+] quits, Ctrl+T shows this help.\n"
               "Without a terminal siocons runs the script and exits.\n"
               "Exit status: 0 done, 2 bad command line, 3 port, 4 target silent or lost, 5 file, 6 refused "
               "line.\n")
        .arg(kelvane::base::commBasesText(), speeds.join(QStringLiteral(", ")), fastest);
}

} // namespace kelvane::siocons
