#pragma once

#include "base/LineSettings.h"
#include "link/PortError.h"

#include <QString>
#include <QStringList>

namespace kelvane::link {

// Which device stands for "COMM n": line n of the text file "ports.dat" in the program
// directory, one device path per line. A missing file, a missing line or an empty line gives the
// default for that port; a bare name such as "ttyUSB0" means /dev/ttyUSB0. A line
// "socket://HOST:PORT" is a Net Yaroze behind a serial-to-network server and is kept as written.
// A line's bytes are the file system's own (QFile::decodeName), as a path is; a NUL byte, which
// no path can hold, shows as U+FFFD, so the device cannot be opened cut short at it. Only the
// start of the file is read, however large it is.
class PortMap {
public:
    static constexpr int Count = kelvane::base::CommPortCount;
    static constexpr const char* FileName = "ports.dat";
    // How much of the file is read: four lines of the longest path a system takes (4096 bytes)
    // fit many times over.
    static constexpr qint64 ReadLimit = 64 * 1024;

    // The defaults: COMM 1 and 2 are the first two USB serial adapters, COMM 3 and 4 the first
    // two built-in serial ports.
    static QString defaultDevice(int comPort);

    // Reads "ports.dat" from dir; the defaults when it cannot be read.
    static PortMap load(const QString& dir);
    // The devices given by the lines of a "ports.dat" text.
    static PortMap fromLines(const QStringList& lines);
    // The devices given by the bytes of a "ports.dat" file (its start is enough).
    static PortMap fromFileBytes(const QByteArray& bytes);

    // Whether device is a socket://HOST:PORT address (the scheme in any case).
    static bool isSocket(const QString& device);
    // The host and port of a socket device; a fault leaves them unset.
    static AddressFault socketAddress(const QString& device, QString* host, quint16* port);

    // The device of COMM n (1..4); empty for any other n.
    QString device(int comPort) const;
    // Whether line n of the file named the device.
    bool fromFile(int comPort) const;

private:
    QStringList m_devices;
    QList<bool> m_fromFile;
};

} // namespace kelvane::link
