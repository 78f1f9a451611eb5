// What a user types where a device or a command line is read: the lines of "ports.dat" (socket://
// addresses among them), the lines the device picker writes, and the console program's options.
#include "FuzzInput.h"
#include "base/LineSettings.h"
#include "base/TextFile.h"
#include "link/PortChoices.h"
#include "link/PortMap.h"
#include "siocons/SioconsOptions.h"

using namespace kelvane::link;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    const QStringList lines = kelvane::base::splitTextLines(bytes);
    const QList<kelvane::base::ByteLine> byteLines = kelvane::base::splitByteLines(bytes);
    const PortMap ports = PortMap::fromFileBytes(bytes);
    for (int n = 1; n <= PortMap::Count; ++n) {
        const QString device = ports.device(n);
        QString host;
        quint16 port = 0;
        if (PortMap::isSocket(device) && PortMap::socketAddress(device, &host, &port) == AddressFault::None &&
            (host.isEmpty() || port == 0))
            __builtin_trap(); // an address taken as good names a host and a port
        // What the picker writes for it reads back as the same device, and the other lines keep their bytes.
        const QByteArray written = portsFileWith(bytes, n, device);
        if (PortMap::fromFileBytes(written).device(n) != device) __builtin_trap();
        const QList<kelvane::base::ByteLine> after = kelvane::base::splitByteLines(written);
        if (after.size() < qMax(qsizetype(n), byteLines.size())) __builtin_trap();
        for (qsizetype k = 0; k < byteLines.size(); ++k)
            if (k != n - 1 && after[k].text != byteLines[k].text) __builtin_trap();
    }
    for (const QString& line : lines) {
        const kelvane::siocons::SioconsOptions o =
            kelvane::siocons::parseSioconsOptions(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        if (o.error.isEmpty() && (o.comPort < 1 || o.comPort > 4 || !kelvane::base::isLineSpeed(o.baud)))
            __builtin_trap(); // an accepted command line names a real port and speed
        (void)kelvane::siocons::comPortOfBase(line);
    }
    return 0;
}
