#include "editor/JumpRules.h"

#include <QSet>

namespace kelvane::editor {

namespace {

bool isParameterLine(const QString& line) {
    return line.startsWith(QLatin1Char(' ')) && line.contains(QLatin1Char(';'));
}

} // namespace

void appendJumps(const QStringList& text, JumpList& list) {
    // Headers that block a new entry: every entry but the last, folded for a caseless match.
    QSet<QString> earlier;
    for (int k = 0; k + 1 < list.headers.size(); ++k)
        earlier.insert(list.headers[k].toCaseFolded());

    int depth = 0;
    bool inBlock = false;
    // The line a brace line lists: the last line above it that is not a parameter line (-1: none).
    // Each brace line reads upwards only the lines that came since the last one, so a long run of
    // parameter lines is read once, not again for every brace line below it. What is known of the
    // header is kept with it, so a long header is not read again either; Blocked stays true while
    // the header stays, since "earlier" only grows.
    int header = -1;
    int readFrom = 0;
    enum class Header { Unread, Blocked, Open } state = Header::Unread;
    QString folded;
    for (int i = 0; i < text.size(); ++i) {
        const QString& line = text[i];
        if (line.contains(QLatin1Char('{'))) ++depth;
        if (depth == 1 && !inBlock) {
            for (int j = i - 1; j >= readFrom; --j) {
                if (!isParameterLine(text[j])) {
                    header = j;
                    state = Header::Unread;
                    break;
                }
            }
            readFrom = i;
            if (header >= 0 && state == Header::Unread) {
                const QString& h = text[header];
                const bool blocked = h.contains(QLatin1String("typedef")) || h.contains(QLatin1Char('\t'));
                state = blocked ? Header::Blocked : Header::Open;
                if (state == Header::Open) folded = h.toCaseFolded();
            }
            if (header >= 0 && state == Header::Open) {
                if (earlier.contains(folded)) {
                    state = Header::Blocked;
                } else {
                    if (!list.headers.isEmpty()) earlier.insert(list.headers.last().toCaseFolded());
                    list.headers.append(text[header]);
                    list.lines.append(header);
                }
            }
        }
        if (depth > 0) inBlock = true;
        if (line.contains(QLatin1Char('}'))) {
            --depth;
            if (depth == 0) inBlock = false;
        }
    }
}

} // namespace kelvane::editor
