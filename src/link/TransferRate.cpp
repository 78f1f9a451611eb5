/*
 * Turns a transfer's progress into a rate and a time left, and writes both as short text for
 * display.
 */
#include "link/TransferRate.h"

#include <algorithm>
#include <cmath>

namespace kelvane::link {

TransferEstimate estimateTransfer(qint64 done, qint64 total, double seconds) {
    TransferEstimate e;
    // Nothing done or no time passed: the defaults, rate 0 and time unknown, with no division by
    // zero.
    if (done <= 0 || seconds <= 0) return e;
    e.bytesPerSecond = double(done) / seconds;
    // 3000 of 9000 bytes in 2 s gives 1500 B/s and 4 s left; more done than total leaves 0.
    e.secondsLeft = double(std::max<qint64>(0, total - done)) / e.bytesPerSecond;
    return e;
}

QString rateText(double bytesPerSecond) {
    if (bytesPerSecond < 1024) return QStringLiteral("%1 B/s").arg(qRound64(bytesPerSecond));
    if (bytesPerSecond < 1024 * 1024) return QStringLiteral("%1 KiB/s").arg(bytesPerSecond / 1024, 0, 'f', 1);
    return QStringLiteral("%1 MiB/s").arg(bytesPerSecond / (1024 * 1024), 0, 'f', 1);
}

QString durationText(double seconds) {
    const qint64 s = std::max<qint64>(0, qint64(std::ceil(seconds)));
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace kelvane::link
