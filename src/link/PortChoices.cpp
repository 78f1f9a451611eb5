#include "link/PortChoices.h"

#include "base/TextFile.h"
#include "link/PortMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace kelvane::link {

namespace {

QString describe(const SerialDevice& d) {
    QStringList parts;
    for (const QString& part : {d.description, d.manufacturer})
        if (!part.trimmed().isEmpty() && !parts.contains(part.trimmed())) parts << part.trimmed();
    if (!d.serialNumber.trimmed().isEmpty())
        parts << QStringLiteral("serial %1").arg(d.serialNumber.trimmed());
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
    for (const SerialDevice& d : devices)
        choices.append({d.path, choiceText(d.path, d, {})});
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
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries)
        if (entry.isSymLink()) links.append({entry.absoluteFilePath(), entry.canonicalFilePath()});
    return links;
}

QByteArray portsFileWith(const QByteArray& file, int comPort, const QString& device) {
    using kelvane::base::ByteLine;
    QList<ByteLine> lines = kelvane::base::splitByteLines(file);
    const QByteArray end =
        lines.isEmpty() || lines.first().end.isEmpty() ? QByteArray("\n") : lines.first().end;
    while (lines.size() < comPort) {
        if (!lines.isEmpty() && lines.last().end.isEmpty()) lines.last().end = end;
        lines.append({QFile::encodeName(PortMap::defaultDevice(int(lines.size()) + 1)), end});
    }
    ByteLine& chosen = lines[comPort - 1];
    chosen.text = QFile::encodeName(device);
    if (chosen.end.isEmpty()) chosen.end = end;
    QByteArray out;
    out.reserve(file.size() + chosen.text.size() + 64);
    for (const ByteLine& line : std::as_const(lines))
        out += line.text + line.end;
    return out;
}

void writePortChoice(const QString& dir, int comPort, const QString& device) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(PortMap::FileName));
    // Every line is kept, so this one read is of the whole file.
    const QByteArray old = QFileInfo::exists(path) ? kelvane::base::readFileBytes(path) : QByteArray();
    kelvane::base::writeFileAtomically(path, portsFileWith(old, comPort, device));
}

} // namespace kelvane::link
