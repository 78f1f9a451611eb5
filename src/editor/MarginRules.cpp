/*
 * Computes the margin's column widths, line labels, mark position and tooltip text from plain
 * numbers and strings; LineMargin supplies the font metrics and pixel positions.
 */
#include "editor/MarginRules.h"

#include <algorithm>

namespace kelvane::editor::MarginRules {

int numberDigits(int lineCount) {
    int digits = 3;
    // Each factor of ten from 1000 up adds a digit: 999 gives 3, 1000 gives 4, 12345 gives 5; zero
    // or a negative count is treated as 1.
    for (int n = std::max(1, lineCount); n >= 1000; n /= 10)
        ++digits;
    return digits;
}

QString numberText(int line) {
    return QString::number(line + 1);
}

int numbersWidth(int digits, int digitWidth) {
    return 2 * Padding + digits * digitWidth;
}

int marksWidth(int markSize) {
    return markSize + Padding;
}

QRect markRect(int numbersWidth, int top, int markSize) {
    return {numbersWidth + Padding / 2, top, markSize, markSize};
}

QString toolTip(const QStringList& texts) {
    return texts.join(QLatin1Char('\n'));
}

} // namespace kelvane::editor::MarginRules
