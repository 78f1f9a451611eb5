/*
 * Converts between list positions, speeds, COMM ports and their texts by searching the header's
 * fixed tables. Input outside the tables gives 0, -1 or empty text rather than failing.
 */
#include "base/LineSettings.h"

namespace kelvane::base {

int lineSpeedAt(int position) {
    // Bounds-checked, so a stored position out of range gives no speed.
    return position >= 0 && position < LineSpeedCount ? LineSpeeds[position] : 0;
}

int lineSpeedPosition(int bitsPerSecond) {
    for (int position = 0; position < LineSpeedCount; ++position)
        if (LineSpeeds[position] == bitsPerSecond) return position;
    return -1;
}

bool isLineSpeed(int bitsPerSecond) {
    return lineSpeedPosition(bitsPerSecond) >= 0;
}

QString lineSpeedText(int bitsPerSecond) {
    // A speed outside the table gives empty text.
    return isLineSpeed(bitsPerSecond) ? QString::number(bitsPerSecond) : QString();
}

QStringList lineSpeedTexts() {
    QStringList texts;
    for (int speed : LineSpeeds)
        texts << lineSpeedText(speed);
    return texts;
}

QString commBaseText(int comPort) {
    if (comPort < 1 || comPort > CommPortCount) return QString();
    const CommBase& base = CommBases[comPort - 1];
    // Base 16, four digits, zero-filled: 0x2e8 is written "02e8", so COMM 1 reads "0x02e8,4".
    return QStringLiteral("0x%1,%2").arg(base.ioBase, 4, 16, QLatin1Char('0')).arg(base.irq);
}

int comPortAtIoBase(int address) {
    for (int n = 1; n <= CommPortCount; ++n)
        if (CommBases[n - 1].ioBase == address) return n;
    // Port numbers are 1-based while the table is 0-based.
    return 0;
}

QString commBasesText() {
    QStringList texts;
    for (int n = 1; n <= CommPortCount; ++n)
        texts << commBaseText(n);
    return texts.join(QStringLiteral("  "));
}

} // namespace kelvane::base
