#include "toolchain/LaunchLines.h"

#include "base/Fields.h"
#include "common/BatchScript.h"

namespace kelvane::toolchain {

QStringList buildBatLines(const QString& entry0, bool pauseAfterCompile) {
    QStringList lines{QStringLiteral("L"), QStringLiteral("make -f ") + kelvane::base::changeExtension(
                                                                            entry0, QStringLiteral(".mak"))};
    if (pauseAfterCompile) lines << QStringLiteral("pause");
    lines << QStringLiteral("exit");
    return lines;
}

QString portText(int portIndex) {
    // I/O base and interrupt as SIOCONS expects them; COMM 1 is 0x02e8, not the usual 0x03f8.
    static const char* const texts[] = {"0x02e8,4 ", "0x02f8,3 ", "0x03e8,4 ", "0x03f8,3 "};
    if (portIndex < 0 || portIndex > 3) return QString();
    return QString::fromLatin1(texts[portIndex]);
}

QString sioconsCommandLine(int portIndex, const QString& speed) {
    return QStringLiteral("siocons -p") + portText(portIndex) + QStringLiteral("-B") + speed;
}

QString runCommandLine(int portIndex, const QString& speed, const QString& loadFile) {
    return sioconsCommandLine(portIndex, speed) + QLatin1Char(' ') + loadFile;
}

QString sioconsDeviceLine(const QString& device, const QString& speed) {
    return QStringLiteral("siocons --device ") + kelvane::common::shellWord(device) + QStringLiteral(" -B") +
           speed;
}

QString runDeviceLine(const QString& device, const QString& speed, const QString& loadFile) {
    return sioconsDeviceLine(device, speed) + QStringLiteral(" --break ") + loadFile;
}

} // namespace kelvane::toolchain
