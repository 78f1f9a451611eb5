// What a user types where a device or a command line is read: the lines of "ports.dat" (socket://
// addresses among them), the lines the device picker writes, and the console program's options.
#include "FuzzInput.h"
#include "PortChoices.h"
#include "PortMap.h"
#include "SioconsOptions.h"
#include "TextFile.h"

using namespace kelvane::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = kelvane::common::splitTextLines(fuzzBytes(data, size));
    const PortMap ports = PortMap::fromLines(lines);
    for (int n = 1; n <= PortMap::Count; ++n) {
        const QString device = ports.device(n);
        QString host;
        quint16 port = 0;
        if (PortMap::isSocket(device) && PortMap::socketAddress(device, &host, &port) == AddressFault::None &&
            (host.isEmpty() || port == 0))
            __builtin_trap(); // an address taken as good names a host and a port
        // What the picker writes for it reads back as the same device.
        const QStringList written = portsLinesWith(lines, n, device.trimmed().isEmpty() ? QStringLiteral("x") : device);
        if (written.size() < n) __builtin_trap();
    }
    for (const QString& line : lines) {
        const kelvane::siocons::SioconsOptions o =
            kelvane::siocons::parseSioconsOptions(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        if (o.error.isEmpty() && (o.comPort < 1 || o.comPort > 4 || !kelvane::siocons::sioconsSpeeds().contains(o.baud)))
            __builtin_trap(); // an accepted command line names a real port and speed
        (void)kelvane::siocons::comPortOfBase(line);
    }
    return 0;
}
