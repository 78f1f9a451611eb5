#include "siocons/ProgressText.h"

#include <algorithm>

namespace kelvane::siocons {

QString progressBar(const QString& name, qint64 done, qint64 total, double secondsSoFar, int width) {
    const double part = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 1.0;
    QString tail = QStringLiteral("%1%").arg(int(part * 100), 3);
    const kelvane::link::TransferEstimate e = kelvane::link::estimateTransfer(done, total, secondsSoFar);
    if (e.bytesPerSecond > 0) {
        tail += QStringLiteral("  %1").arg(kelvane::link::rateText(e.bytesPerSecond), 11);
        if (done < total) tail += QStringLiteral("  %1 left").arg(kelvane::link::durationText(e.secondsLeft));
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
        .arg(kelvane::link::rateText(seconds > 0 ? double(size) / seconds : 0));
}

} // namespace kelvane::siocons
