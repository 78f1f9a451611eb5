/*
 * Line-by-line search and replace over a SearchLines source. SearchState keeps where the next
 * search starts (nextLine), whether anything has been found since the last reset, and the last
 * text searched. Matching is case-sensitive and takes only the first occurrence on a line; hits
 * report 1-based columns.
 */
#include "editor/SearchState.h"

namespace kelvane::editor {

namespace {

// 0-based position of text in line, -1 when absent.
int occurrence(const QString& line, const QString& text) {
    // An empty search text never matches.
    return text.isEmpty() ? -1 : int(line.indexOf(text, 0, Qt::CaseSensitive));
}

QString replacedAt(QString line, int position, const QString& text, const QString& with) {
    return line.replace(position, text.size(), with);
}

} // namespace

void SearchState::reset() {
    lastSearch.clear();
    nextLine = 0;
    found = false;
}

std::optional<SearchHit> SearchState::findNext(const SearchLines& lines, const QString& text) {
    bool restarted = false;
    for (;;) {
        for (int n = nextLine; n < lines.lineCount(); ++n) {
            lastSearch = text;
            const int p = occurrence(lines.line(n), text);
            if (p >= 0) {
                found = true;
                nextLine = n + 1;
                // The column is 1-based: a match at the line's start reports 1.
                return SearchHit{n, p + 1};
            }
        }
        nextLine = 0;
        if (!found || restarted) return std::nullopt;
        restarted = true;
    }
}

bool SearchState::replace(SearchLines& lines, const QString& text, const QString& with, const Ask& ask) {
    for (int n = 0; n < lines.lineCount(); ++n) {
        lastSearch = text;
        const QString line = lines.line(n);
        const int p = occurrence(line, text);
        if (p < 0 || !ask(n, line)) continue;
        lines.replaceLine(n, replacedAt(line, p, text, with));
        nextLine = n + 1;
        return true;
    }
    return false;
}

int SearchState::replaceAll(SearchLines& lines, const QString& text, const QString& with, const Ask& ask) {
    int replaced = 0;
    int n = 0;
    // After a replacement n stays put, so the same line is searched again; n advances only when
    // the line has no match or ask declines.
    while (n < lines.lineCount()) {
        lastSearch = text;
        const QString line = lines.line(n);
        const int p = occurrence(line, text);
        if (p >= 0 && ask(n, line)) {
            lines.replaceLine(n, replacedAt(line, p, text, with));
            ++replaced;
        } else {
            ++n;
        }
    }
    return replaced;
}

} // namespace kelvane::editor
