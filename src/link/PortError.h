#pragma once

#include <QString>
#include <stdexcept>

namespace kelvane::link {

// A failing port operation: the message names the port, its device and the cause in plain words.
// The command that meets it ends and shows the message.
class PortError : public std::runtime_error {
public:
    explicit PortError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Why a port could not be opened.
enum class OpenFailure { NoSuchDevice, PermissionDenied, Busy, Other };

// "COMM 1 (/dev/ttyUSB0)"; the device alone for port 0 (a device named outright).
QString portLabel(int comPort, const QString& device);

// The cause of a failed open from Qt's error kind and what the device file allows.
OpenFailure classifyOpenFailure(int serialPortError, bool deviceExists, bool deviceReadWrite);

QString openFailureText(int comPort, const QString& device, int rate, OpenFailure failure,
                        const QString& detail);
QString noPortText();
QString closedPortText(int comPort, const QString& device);
QString lostLinkText(int comPort, const QString& device);
QString stalledText(int comPort, const QString& device, int seconds);
QString busyPortText(int comPort, const QString& device);
QString speedRefusedText(int comPort, const QString& device, int rate, const QString& detail);
// The log's line after a send whose blocks the target did not all acknowledge:
// "2 of 32 blocks were not acknowledged".
QString unacknowledgedLine(int missing, int blocks);
// A send that ended with blocks not acknowledged: what the target holds is not what was sent.
QString unacknowledgedText(const QString& portLabel, const QString& name, int missing, int blocks);
// A send stopped because inRow blocks in a row were not acknowledged: the target is lost.
QString targetLostText(const QString& portLabel, int inRow, int missing, int blocks);

// A socket://HOST:PORT device: what is wrong with the address as written.
enum class AddressFault { None, NoHost, NoPort, BadPort };
// Why the connection to a socket device could not be made.
enum class ConnectFailure { Refused, UnknownHost, NoAnswer, Other };

// The cause of a failed connection from Qt's socket error kind (QAbstractSocket::SocketError).
ConnectFailure classifyConnectFailure(int socketError);

QString badAddressText(int comPort, const QString& device, AddressFault fault);
// host is the machine as the address names it; seconds the time its answer was waited for.
QString connectFailureText(int comPort, const QString& device, const QString& host, int seconds,
                           ConnectFailure failure, const QString& detail);

} // namespace kelvane::link
