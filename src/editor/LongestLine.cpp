/*
 * Measures the longest line of a text or a list of lines, reporting its 1-based number and length,
 * so that a caller can compare it with Limit and build the refusal message.
 */
#include "editor/LongestLine.h"

#include <QDir>

namespace kelvane::editor {

LongestLine LongestLine::of(QStringView text) {
    if (text.isEmpty()) return {};
    LongestLine longest{1, 0};
    int line = 1;
    for (qsizetype start = 0;; ++line) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const bool last = end < 0;
        if (last) end = text.size();
        if (end - start > longest.length) longest = {line, end - start};
        // A final line break ends the last line and starts none.
        if (last || end + 1 == text.size()) break;
        start = end + 1;
    }
    return longest;
}

LongestLine LongestLine::of(const QStringList& lines) {
    LongestLine longest;
    for (qsizetype n = 0; n < lines.size(); ++n)
        if (n == 0 || lines.at(n).size() > longest.length) longest = {int(n + 1), lines.at(n).size()};
    return longest;
}

QString LongestLine::message(const QString& path) const {
    return QStringLiteral("Line %1 of %2 is %3 characters long, too long for the editor, which opens "
                          "lines of up to %4 characters.~~The file is left as it is.")
        .arg(line)
        .arg(QDir::toNativeSeparators(path))
        .arg(length)
        .arg(Limit);
}

} // namespace kelvane::editor
