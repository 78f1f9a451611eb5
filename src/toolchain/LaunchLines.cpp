#include "toolchain/LaunchLines.h"

#include "base/Fields.h"
#include "base/LineSettings.h"
#include "common/BatchScript.h"

namespace kelvane::toolchain {

QString buildBatMakefile(const QString& entry0) {
    return kelvane::base::changeExtension(entry0, QStringLiteral(".mak"));
}

QStringList buildBatLines(const QString& entry0, bool pauseAfterCompile) {
    QStringList lines{QStringLiteral("L"), QStringLiteral("make -f ") + buildBatMakefile(entry0)};
    if (pauseAfterCompile) lines << QStringLiteral("pause");
    lines << QStringLiteral("exit");
    return lines;
}

namespace {

// The program and the option every launch from the window starts with: the terminal window that
// shows a failed run stays open until a key is pressed, so the failure can be read.
QString siocons() {
    return QStringLiteral("siocons --wait-on-error ");
}

} // namespace

QString portText(int portIndex) {
    const QString base = kelvane::base::commBaseText(portIndex + 1);
    return base.isEmpty() ? base : base + QLatin1Char(' ');
}

QString sioconsCommandLine(int portIndex, int speed) {
    return siocons() + QStringLiteral("-p") + portText(portIndex) + QStringLiteral("-B") +
           kelvane::base::lineSpeedText(speed);
}

QString runCommandLine(int portIndex, int speed, const QString& loadFile) {
    return sioconsCommandLine(portIndex, speed) + QLatin1Char(' ') + loadFile;
}

QString sioconsDeviceLine(const QString& device, int speed) {
    return siocons() + QStringLiteral("--device ") + kelvane::common::shellWord(device) +
           QStringLiteral(" -B") + kelvane::base::lineSpeedText(speed);
}

QString runDeviceLine(const QString& device, int speed, const QString& loadFile) {
    return sioconsDeviceLine(device, speed) + QStringLiteral(" --break ") + loadFile;
}

} // namespace kelvane::toolchain
