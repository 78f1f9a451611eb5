/*
 * Finds the partner of the bracket beside the caret. codeBrackets scans one line, skipping quoted
 * literals and comments, and returns the columns of the brackets that count as code. find picks
 * the caret's bracket from these, then walks up or down the lines with a depth counter for
 * brackets of the same kind, reusing the scan of the caret's line.
 */
#include "editor/BracketMatch.h"

#include <algorithm>

namespace kelvane::editor {

namespace {

const QString kOpeners = QStringLiteral("([{");
const QString kClosers = QStringLiteral(")]}");

bool isBracket(QChar ch) {
    return kOpeners.contains(ch) || kClosers.contains(ch);
}

// The partner of a bracket: ')' for '(' and so on.
QChar partner(QChar ch) {
    const qsizetype open = kOpeners.indexOf(ch);
    if (open >= 0) return kClosers.at(open);
    // ch must be a bracket, which find ensures by taking it from codeBrackets.
    return kOpeners.at(kClosers.indexOf(ch));
}

} // namespace

QList<int> BracketMatch::codeBrackets(QStringView line) {
    QList<int> found;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = line.at(i);
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            // A literal to its closing quote, or to the end of the line when it has none.
            ++i;
            // A backslash skips the character after it, so an escaped quote does not close the
            // literal; the ++i after the loop passes the closing quote.
            while (i < n && line.at(i) != ch)
                i += line.at(i) == QLatin1Char('\\') ? 2 : 1;
            ++i;
        } else if (ch == QLatin1Char('/') && i + 1 < n && line.at(i + 1) == QLatin1Char('/')) {
            break;
        } else if (ch == QLatin1Char('/') && i + 1 < n && line.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = line.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) break;
            i = end + 2;
        } else {
            if (isBracket(ch)) found << int(i);
            ++i;
        }
    }
    return found;
}

std::optional<BracketPair> BracketMatch::find(const std::function<QString(int)>& lineAt, int lineCount,
                                              TextPoint caret) {
    if (caret.line < 0 || caret.line >= lineCount) return std::nullopt;
    const QString text = lineAt(caret.line);
    const QList<int> here = codeBrackets(text);
    int column = -1;
    // For "f(a)", a caret at column 3 takes the ')' after it, and a caret at column 4, at the
    // line's end, falls back to the ')' at column 3.
    if (here.contains(caret.column))
        column = caret.column;
    else if (here.contains(caret.column - 1))
        column = caret.column - 1;
    if (column < 0) return std::nullopt;

    const QChar bracket = text.at(column);
    const QChar other = partner(bracket);
    const bool forward = kOpeners.contains(bracket);
    const int step = forward ? 1 : -1;
    // The search is bounded to ScanLines lines past the caret's line and clipped to the text.
    const int lastLine =
        forward ? std::min(lineCount - 1, caret.line + ScanLines) : std::max(0, caret.line - ScanLines);
    int depth = 0;
    for (int line = caret.line; forward ? line <= lastLine : line >= lastLine; line += step) {
        const QString lineText = line == caret.line ? text : lineAt(line);
        const QList<int> columns = line == caret.line ? here : codeBrackets(lineText);
        // On the caret's line, only the brackets past the one beside the caret.
        qsizetype k = forward ? 0 : columns.size() - 1;
        // column comes from here, so indexOf finds it; the scan starts just past it, in the
        // direction of travel.
        if (line == caret.line) k = columns.indexOf(column) + step;
        for (; k >= 0 && k < columns.size(); k += step) {
            const QChar ch = lineText.at(columns.at(k));
            // A bracket of the same kind nests one level deeper, and the partner found at depth 0
            // is the match. In "((a)b)" from column 0, the inner '(' raises depth to 1, the ')' at
            // column 3 lowers it to 0, and the ')' at column 5 matches.
            if (ch == bracket) {
                ++depth;
            } else if (ch == other) {
                if (depth == 0) return BracketPair{{caret.line, column}, {line, columns.at(k)}};
                --depth;
            }
        }
    }
    return std::nullopt;
}

} // namespace kelvane::editor
