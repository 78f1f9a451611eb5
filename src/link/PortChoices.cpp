#include "PortChoices.h"

#include "PortMap.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace kelvane::link {

namespace {

QString describe(const SerialDevice& d) {
    QStringList parts;
    for (const QString& part : {d.description, d.manufacturer})
        if (!part.trimmed().isEmpty() && !parts.contains(part.trimmed())) parts << part.trimmed();
    if (!d.serialNumber.trimmed().isEmpty()) parts << QStringLiteral("serial %1").arg(d.serialNumber.trimmed());
    return parts.join(QStringLiteral(", "));
}

QString choiceText(const QString& path, const SerialDevice& d, const QString& leadsTo) {
    QString text = path;
    const QString about = describe(d);
    if (!about.isEmpty()) text += QStringLiteral(" — ") + about;
    if (!leadsTo.isEmpty()) text += QStringLiteral(" (now %1)").arg(leadsTo);
    return text;
}

} // namespace

QList<PortChoice> portChoices(const QList<SerialDevice>& devices, const QList<DeviceLink>& links) {
    QList<PortChoice> choices;
    for (const SerialDevice& d : devices)
        for (const DeviceLink& link : links)
            if (link.target == d.path) choices.append({link.path, choiceText(link.path, d, d.path)});
    for (const SerialDevice& d : devices) choices.append({d.path, choiceText(d.path, d, {})});
    return choices;
}

QList<SerialDevice> systemSerialDevices() {
    QList<SerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices.append({info.systemLocation(), info.description(), info.manufacturer(), info.serialNumber()});
    return devices;
}

QList<DeviceLink> serialByIdLinks(const QString& dir) {
    QList<DeviceLink> links;
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries)
        if (entry.isSymLink()) links.append({entry.absoluteFilePath(), entry.canonicalFilePath()});
    return links;
}

QStringList portsLinesWith(const QStringList& lines, int comPort, const QString& device) {
    QStringList out = lines;
    while (out.size() < comPort) out << PortMap::defaultDevice(int(out.size()) + 1);
    out[comPort - 1] = device;
    return out;
}

void writePortChoice(const QString& dir, int comPort, const QString& device) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(PortMap::FileName));
    const QStringList lines = QFileInfo::exists(path) ? kelvane::common::readTextLines(path) : QStringList();
    kelvane::common::writeFileAtomically(path, (portsLinesWith(lines, comPort, device).join(QLatin1Char('\n')) +
                                                QLatin1Char('\n'))
                                                   .toLocal8Bit());
}

} // namespace kelvane::link
