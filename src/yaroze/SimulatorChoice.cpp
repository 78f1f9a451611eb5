/*
 * Names the built-in simulator and turns it into text. The name serves as both the label and the
 * value of its picker entry, and a match ignores surrounding spaces and case. The other functions
 * find the program, build its command line, read a device from its output, and word a COMM port's
 * tooltip.
 */
#include "yaroze/SimulatorChoice.h"

#include <QStandardPaths>

namespace kelvane::yaroze {

QString builtInSimulatorName() {
    return QStringLiteral("Simulated Net Yaroze (built in)");
}

bool isBuiltInSimulator(const QString& chosen) {
    // For example, "  simulated net yaroze (BUILT IN) " matches the name.
    return chosen.trimmed().compare(builtInSimulatorName(), Qt::CaseInsensitive) == 0;
}

kelvane::link::PortChoice builtInSimulatorChoice() {
    // Both fields of the entry are the name, because this choice is never a path.
    return {builtInSimulatorName(), builtInSimulatorName()};
}

QString findSimulator(const QString& programDir) {
    const QString name = QString::fromLatin1(SimulatorProgramName);
    // The one built or installed with this kelvane first, as for siocons.
    const QString beside = QStandardPaths::findExecutable(name, {programDir});
    return beside.isEmpty() ? QStandardPaths::findExecutable(name) : beside;
}

QStringList simulatorArguments(const QString& link, int rate) {
    return {QStringLiteral("--link"), link, QStringLiteral("--rate"), QString::number(rate)};
}

// A line counts only when it starts exactly with "device ", lower case and with no leading space;
// "device /dev/pts/7" gives "/dev/pts/7".
QString simulatorDeviceOf(const QString& line) {
    static const QString prefix = QStringLiteral("device ");
    if (!line.startsWith(prefix)) return QString();
    return line.mid(prefix.size()).trimmed();
}

// A set runDevice wins: the text then names the simulator and its device and ignores device,
// fromFile and linkTarget.
QString portDeviceText(int comPort, const QString& runDevice, const QString& device, bool fromFile,
                       const QString& linkTarget) {
    if (!runDevice.isEmpty())
        return QStringLiteral("COMM %1 is the %2 on %3, for this run only; ports.dat is unchanged")
            .arg(comPort)
            .arg(builtInSimulatorName(), runDevice);
    QString text = QStringLiteral("COMM %1 is %2").arg(comPort).arg(device);
    if (!linkTarget.isEmpty()) text += QStringLiteral(" (a link to %1)").arg(linkTarget);
    text += fromFile ? QStringLiteral(", set in ports.dat")
                     : QStringLiteral(", the default; set another in ports.dat");
    return text;
}

} // namespace kelvane::yaroze
