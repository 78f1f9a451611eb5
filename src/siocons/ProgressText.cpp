#include "ProgressText.h"

#include <algorithm>
#include <cmath>

namespace kelvane::siocons {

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

QString progressBar(const QString& name, qint64 done, qint64 total, double secondsSoFar, int width) {
    const double part = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 1.0;
    QString tail = QStringLiteral("%1%").arg(int(part * 100), 3);
    if (secondsSoFar > 0 && done > 0) {
        const double rate = double(done) / secondsSoFar;
        tail += QStringLiteral("  %1").arg(rateText(rate), 11);
        if (done < total) tail += QStringLiteral("  %1 left").arg(durationText(double(total - done) / rate));
    }
    QString head = name;
    // The bar keeps at least ten columns; a long name gives way first.
    const int room = width - int(tail.size()) - 6;
    if (int(head.size()) > room - 10) head = QStringLiteral("…") + head.right(std::max(1, room - 11));
    const int bar = std::max(10, room - int(head.size()));
    const int filled = int(part * bar);
    return QStringLiteral("%1  [%2%3]  %4")
        .arg(head, QString(filled, QLatin1Char('#')), QString(bar - filled, QLatin1Char(' ')), tail);
}

QString startLine(const QString& what, const QString& name, qint64 size) {
    return QStringLiteral("siocons: %1 %2 (%3 bytes)").arg(what, name).arg(size);
}

QString doneLine(const QString& name, qint64 size, double seconds) {
    return QStringLiteral("siocons: sent %1: %2 bytes in %3 s (%4)")
        .arg(name)
        .arg(size)
        .arg(seconds, 0, 'f', 1)
        .arg(rateText(seconds > 0 ? double(size) / seconds : 0));
}

} // namespace kelvane::siocons
