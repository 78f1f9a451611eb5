#include "PortError.h"

#include <QSerialPort>

namespace kelvane::link {

PortError::PortError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString portLabel(int comPort, const QString& device) {
    if (comPort == 0) return device;
    return QStringLiteral("COMM %1 (%2)").arg(comPort).arg(device);
}

OpenFailure classifyOpenFailure(int serialPortError, bool deviceExists, bool deviceReadWrite) {
    if (!deviceExists || serialPortError == QSerialPort::DeviceNotFoundError)
        return OpenFailure::NoSuchDevice;
    if (serialPortError == QSerialPort::PermissionError)
        return deviceReadWrite ? OpenFailure::Busy : OpenFailure::PermissionDenied;
    return OpenFailure::Other;
}

QString openFailureText(int comPort, const QString& device, int rate, OpenFailure failure,
                        const QString& detail) {
    const QString port = portLabel(comPort, device);
    switch (failure) {
    case OpenFailure::NoSuchDevice:
        return QStringLiteral("Cannot open %1: no such device.\n"
                              "Is the serial cable or USB adapter plugged in? Which device each COMM port "
                              "uses is set in ports.dat beside the program.")
            .arg(port);
    case OpenFailure::PermissionDenied:
        return QStringLiteral("Cannot open %1: permission denied.\n"
                              "Your user must be in the dialout group: run \"sudo adduser $USER dialout\", "
                              "then log out and log in again.")
            .arg(port);
    case OpenFailure::Busy:
        return QStringLiteral(
                   "Cannot open %1: the port is busy, held by another program.\n"
                   "Close the other program (a terminal program, or another Kelvane) and try again.")
            .arg(port);
    case OpenFailure::Other:
        break;
    }
    return QStringLiteral("Cannot open %1 at %2 bit/s: %3.").arg(port).arg(rate).arg(detail);
}

QString noPortText() {
    return QStringLiteral("Cannot open the serial port: no COMM port has been chosen.");
}

QString closedPortText(int comPort, const QString& device) {
    return QStringLiteral("Cannot send on %1: the port is closed.").arg(portLabel(comPort, device));
}

QString lostLinkText(int comPort, const QString& device) {
    return QStringLiteral("The link on %1 was lost: the device hung up or was unplugged.\n"
                          "The port has been closed.")
        .arg(portLabel(comPort, device));
}

QString stalledText(int comPort, const QString& device, int seconds) {
    return QStringLiteral("%1 took no data for %2 seconds, so sending was stopped and the port closed.")
        .arg(portLabel(comPort, device))
        .arg(seconds);
}

QString busyPortText(int comPort, const QString& device) {
    return QStringLiteral("A transfer is running on %1: nothing else can be sent until it ends.\n"
                          "Wait for it, or use Force Disconnect to break it.")
        .arg(portLabel(comPort, device));
}

QString speedRefusedText(int comPort, const QString& device, int rate, const QString& detail) {
    return QStringLiteral("%1 does not accept the speed %2 bit/s: %3.")
        .arg(portLabel(comPort, device))
        .arg(rate)
        .arg(detail);
}

} // namespace kelvane::link
