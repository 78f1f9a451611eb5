#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kelvane::editor {

// The longest line a file may have to be opened in the editor, and the message that refuses one
// with a longer line. The editor lays out a line as one piece: every keystroke on it, every paint
// and the colouring go over the whole line, so a line of millions of characters holds the window
// for minutes. A file that is refused stays as it is on disk and the editor keeps its text.
struct LongestLine {
    // The editor's own text limit: no line typed in it is longer, so any file it saved opens again.
    // Measured on a table of strings (a colouring span every five characters, the worst case): a
    // line this long loads in 0.07 s of CPU time, a keystroke on it takes 0.12 s, and with colouring
    // on 0.5 s and 0.8 s; the cost grows with the line, and a line of 10 MB held the window for
    // minutes.
    static constexpr int Limit = 256000;

    int line = 0;         // 1-based; 0 when the text is empty
    qsizetype length = 0; // in characters, without the line break

    // The longest line of a text whose lines end with LF (the first of equally long ones).
    static LongestLine of(QStringView text);
    // The longest of lines (each without its line break).
    static LongestLine of(const QStringList& lines);
    bool tooLong() const { return length > Limit; }
    // Why the file at path is not opened or inserted: the line, its length and the limit.
    QString message(const QString& path) const;
};

} // namespace kelvane::editor
