#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The serial devices a user can choose for COMM n, and the "ports.dat" line that records the
// choice.
namespace kelvane::link {

// A serial device as the serial library lists it.
struct SerialDevice {
    QString path; // "/dev/ttyUSB0"
    QString description;
    QString manufacturer;
    QString serialNumber;
};

// A link in /dev/serial/by-id/ and the device it leads to.
struct DeviceLink {
    QString path;   // "/dev/serial/by-id/usb-FTDI_FT232R_A900-if00-port0"
    QString target; // "/dev/ttyUSB0"
};

// One entry of the picker: the path to write, and how it reads.
struct PortChoice {
    QString path;
    QString text;
};

// The choices for devices: first the stable /dev/serial/by-id/ paths of the devices that have
// one (they keep their name whichever USB socket the adapter is in), then every device by its
// own path; each with its description, maker and serial number where the library knows them.
QList<PortChoice> portChoices(const QList<SerialDevice>& devices, const QList<DeviceLink>& links);

// What this system has now.
QList<SerialDevice> systemSerialDevices();
QList<DeviceLink> serialByIdLinks(const QString& dir = QStringLiteral("/dev/serial/by-id"));

// The bytes of "ports.dat" with line comPort (1 to 4) naming device in the file system's bytes
// (QFile::encodeName): every other line kept byte for byte with its own line end, missing lines
// before it filled with their defaults. A line made or ended anew takes the file's first line end,
// LF in a file that has none.
QByteArray portsFileWith(const QByteArray& file, int comPort, const QString& device);

// Records device for COMM comPort in dir's "ports.dat", whole or not at all: a failure throws
// IoError and leaves the old file as it was.
void writePortChoice(const QString& dir, int comPort, const QString& device);

} // namespace kelvane::link
