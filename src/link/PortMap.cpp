#include "link/PortMap.h"

#include "base/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelvane::link {

namespace {

// A line's bytes as a device path.
QString decodeLine(const QByteArray& line) {
    QString text = QFile::decodeName(line);
    text.replace(QChar(0), QChar::ReplacementCharacter);
    return text;
}

} // namespace

QString PortMap::defaultDevice(int comPort) {
    static const char* const devices[Count] = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0", "/dev/ttyS1"};
    return comPort >= 1 && comPort <= Count ? QString::fromLatin1(devices[comPort - 1]) : QString();
}

PortMap PortMap::fromLines(const QStringList& lines) {
    PortMap map;
    for (int n = 1; n <= Count; ++n) {
        QString device = n <= lines.size() ? lines.at(n - 1).trimmed() : QString();
        const bool given = !device.isEmpty();
        if (!given)
            device = defaultDevice(n);
        else if (!device.startsWith(QLatin1Char('/')) && !isSocket(device))
            device.prepend(QStringLiteral("/dev/"));
        map.m_devices << device;
        map.m_fromFile << given;
    }
    return map;
}

PortMap PortMap::fromFileBytes(const QByteArray& bytes) {
    QStringList lines;
    for (const kelvane::base::ByteLine& line : kelvane::base::splitByteLines(bytes)) {
        if (lines.size() == Count) break;
        lines << decodeLine(line.text);
    }
    return fromLines(lines);
}

bool PortMap::isSocket(const QString& device) {
    return device.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive);
}

AddressFault PortMap::socketAddress(const QString& device, QString* host, quint16* port) {
    const QString rest = device.mid(int(qstrlen("socket://")));
    QString name;
    QString number;
    bool hasPort = false;
    if (rest.startsWith(QLatin1Char('['))) {
        // An IPv6 address in brackets, whose colons are not the port's.
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0) return AddressFault::NoHost;
        name = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        hasPort = after.startsWith(QLatin1Char(':'));
        if (!after.isEmpty() && !hasPort) return AddressFault::BadPort;
        number = after.mid(1);
    } else {
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        hasPort = colon >= 0;
        name = hasPort ? rest.left(colon) : rest;
        number = hasPort ? rest.mid(colon + 1) : QString();
    }
    if (name.isEmpty()) return AddressFault::NoHost;
    if (!hasPort || number.isEmpty()) return AddressFault::NoPort;
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return AddressFault::BadPort;
    bool ok = false;
    const uint value = number.toUInt(&ok);
    if (!ok || value < 1 || value > 65535) return AddressFault::BadPort;
    *host = name;
    *port = quint16(value);
    return AddressFault::None;
}

PortMap PortMap::load(const QString& dir) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(FileName));
    if (!QFileInfo::exists(path)) return fromLines({});
    try {
        return fromFileBytes(kelvane::base::readFileStart(path, ReadLimit));
    } catch (const kelvane::base::IoError&) {
        return fromLines({});
    }
}

QString PortMap::device(int comPort) const {
    return comPort >= 1 && comPort <= Count ? m_devices.at(comPort - 1) : QString();
}

bool PortMap::fromFile(int comPort) const {
    return comPort >= 1 && comPort <= Count && m_fromFile.at(comPort - 1);
}

} // namespace kelvane::link
