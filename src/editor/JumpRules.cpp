#include "JumpRules.h"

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
    for (int i = 0; i < text.size(); ++i) {
        const QString& line = text[i];
        if (line.contains(QLatin1Char('{'))) ++depth;
        if (depth == 1 && !inBlock) {
            int j = i - 1;
            while (j >= 0 && isParameterLine(text[j]))
                --j;
            if (j >= 0 && !text[j].contains(QLatin1String("typedef")) &&
                !text[j].contains(QLatin1Char('\t'))) {
                const QString folded = text[j].toCaseFolded();
                if (!earlier.contains(folded)) {
                    if (!list.headers.isEmpty()) earlier.insert(list.headers.last().toCaseFolded());
                    list.headers.append(text[j]);
                    list.lines.append(j);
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
