#include "PortMap.h"

#include "TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane::link {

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
        else if (!device.startsWith(QLatin1Char('/')))
            device.prepend(QStringLiteral("/dev/"));
        map.m_devices << device;
        map.m_fromFile << given;
    }
    return map;
}

PortMap PortMap::load(const QString& dir) {
    const QString path = QDir(dir).filePath(QString::fromLatin1(FileName));
    if (!QFileInfo::exists(path)) return fromLines({});
    try {
        return fromLines(kelvane::common::readTextLines(path));
    } catch (const kelvane::common::IoError&) {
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
