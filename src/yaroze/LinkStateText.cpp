/*
 * Builds the link-state line from a LinkState, adding parts in a fixed order and joining them with
 * " · ". It stops right after "port closed" when the port is shut, so no connection or transfer
 * part follows.
 */
#include "yaroze/LinkStateText.h"

#include "link/TransferRate.h"

#include <QStringList>
#include <algorithm>

namespace kelvane::yaroze {

QString linkStateText(const LinkState& s) {
    QStringList parts;
    parts << (s.comPort > 0 ? QStringLiteral("COMM %1 (%2)").arg(s.comPort).arg(s.device)
                            : QStringLiteral("No port"));
    parts << QStringLiteral("%1 bit/s").arg(s.rate);
    if (!s.open) {
        parts << QStringLiteral("port closed");
        return parts.join(QStringLiteral(" · "));
    }
    parts << QStringLiteral("port open");
    parts << (s.connected ? QStringLiteral("connected") : QStringLiteral("not connected"));
    if (!s.file.isEmpty()) {
        // Example: 3000 of 12000 bytes gives 25. A total of 0 gives 100. The clamp keeps a done
        // count beyond the total at 100.
        const int percent = s.total > 0 ? int(std::clamp<qint64>(s.done * 100 / s.total, 0, 100)) : 100;
        parts << QStringLiteral("sending %1 %2%").arg(s.file).arg(percent);
        const kelvane::link::TransferEstimate e = kelvane::link::estimateTransfer(s.done, s.total, s.seconds);
        // Rate and time left appear only once estimateTransfer reports a positive rate. Before
        // that, only the file and its percentage show.
        if (e.bytesPerSecond > 0) {
            parts << kelvane::link::rateText(e.bytesPerSecond);
            parts << QStringLiteral("%1 left").arg(kelvane::link::durationText(e.secondsLeft));
        }
    }
    return parts.join(QStringLiteral(" · "));
}

} // namespace kelvane::yaroze
