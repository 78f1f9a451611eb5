#include "link/PortError.h"

#include <QAbstractSocket>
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
        return QStringLiteral(
                   "Cannot open %1: no such device.\n"
                   "Is the serial cable or USB adapter plugged in? To use another device, choose it "
                   "with \"Device...\" beside Comm Port on the Send Files page (it is kept in ports.dat "
                   "beside the program).")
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
    return QStringLiteral(
               "Cannot open %1 at %2 bit/s: %3.\n"
               "To use another device, choose it with \"Device...\" beside Comm Port on the Send Files "
               "page.")
        .arg(port)
        .arg(rate)
        .arg(detail);
}

QString noPortText() {
    return QStringLiteral("Cannot open the serial port: no COMM port has been chosen.");
}

QString closedPortText(int comPort, const QString& device) {
    return QStringLiteral("Cannot send on %1: the port is closed.").arg(portLabel(comPort, device));
}

QString lostLinkText(int comPort, const QString& device) {
    // A network device is not unplugged: its connection ends.
    const bool socket = device.startsWith(QLatin1String("socket://"), Qt::CaseInsensitive);
    return QStringLiteral("The link on %1 was lost: %2.\n"
                          "The port has been closed.")
        .arg(portLabel(comPort, device), socket ? QStringLiteral("the connection was closed or dropped")
                                                : QStringLiteral("the device hung up or was unplugged"));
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

QString unacknowledgedLine(int missing, int blocks) {
    return QStringLiteral("%1 of %2 blocks were not acknowledged").arg(missing).arg(blocks);
}

QString unacknowledgedText(const QString& portLabel, const QString& name, int missing, int blocks) {
    return QStringLiteral("%1: %2 while %3 was sent.\n"
                          "The Net Yaroze may not hold what was sent: send it again.")
        .arg(portLabel, unacknowledgedLine(missing, blocks), name);
}

QString targetLostText(const QString& portLabel, int inRow, int missing, int blocks) {
    return QStringLiteral("%1: the Net Yaroze stopped answering: %2, the last %3 in a row, so sending was "
                          "stopped.\n"
                          "Is it on and at its monitor? Reset it before sending again.")
        .arg(portLabel, unacknowledgedLine(missing, blocks))
        .arg(inRow);
}

ConnectFailure classifyConnectFailure(int socketError) {
    switch (socketError) {
    case QAbstractSocket::ConnectionRefusedError:
        return ConnectFailure::Refused;
    case QAbstractSocket::HostNotFoundError:
        return ConnectFailure::UnknownHost;
    case QAbstractSocket::SocketTimeoutError:
        return ConnectFailure::NoAnswer;
    default:
        return ConnectFailure::Other;
    }
}

QString badAddressText(int comPort, const QString& device, AddressFault fault) {
    const QString port = portLabel(comPort, device);
    const QString form =
        QStringLiteral("Write it as socket://HOST:PORT, such as socket://192.168.1.20:4000.");
    switch (fault) {
    case AddressFault::NoHost:
        return QStringLiteral("Cannot open %1: the address names no host.\n%2").arg(port, form);
    case AddressFault::NoPort:
        return QStringLiteral("Cannot open %1: the address has no port number.\n%2").arg(port, form);
    case AddressFault::BadPort:
        return QStringLiteral("Cannot open %1: the port number must be a number from 1 to 65535.\n%2")
            .arg(port, form);
    case AddressFault::None:
        break;
    }
    return QStringLiteral("Cannot open %1: the address cannot be read.\n%2").arg(port, form);
}

QString connectFailureText(int comPort, const QString& device, const QString& host, int seconds,
                           ConnectFailure failure, const QString& detail) {
    const QString port = portLabel(comPort, device);
    switch (failure) {
    case ConnectFailure::Refused:
        return QStringLiteral("Cannot open %1: the connection was refused.\n"
                              "Is the serial-to-network server running and listening on that port?")
            .arg(port);
    case ConnectFailure::UnknownHost:
        return QStringLiteral("Cannot open %1: the host %2 is not known.\n"
                              "Check its name, or give its address in numbers (socket://192.168.1.20:4000).")
            .arg(port, host);
    case ConnectFailure::NoAnswer:
        return QStringLiteral("Cannot open %1: no answer from %2 within %3 seconds.\n"
                              "Is that machine switched on and on the network, and is the address right?")
            .arg(port, host)
            .arg(seconds);
    case ConnectFailure::Other:
        break;
    }
    return QStringLiteral("Cannot open %1: %2.").arg(port, detail);
}

} // namespace kelvane::link
