#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

// What the margin beside the editor's text shows, apart from its pixels: the width of its columns,
// the number on a line and where a line's mark goes. LineMargin paints what these give.
namespace kelvane::editor::MarginRules {

// Room left and right of the numbers, and right of a mark.
constexpr int Padding = 4;

// The digits the numbers' column is wide for a text of lineCount lines: at least three, so that
// the text does not shift while a short file grows, and as many as the last line's number has.
int numberDigits(int lineCount);
// The number shown beside the 0-based line: lines count from 1.
QString numberText(int line);
// The numbers' column for digits of digitWidth pixels each: the digits and a padding each side.
int numbersWidth(int digits, int digitWidth);
// The marks' column for marks of markSize pixels: a mark and a padding.
int marksWidth(int markSize);
// Where the mark of a line whose top is at top goes, right of a numbers' column of numbersWidth
// (0 without numbers): half the padding in, as high as it is wide.
QRect markRect(int numbersWidth, int top, int markSize);
// A line's tooltip: its marks' texts, one a line.
QString toolTip(const QStringList& texts);

} // namespace kelvane::editor::MarginRules
