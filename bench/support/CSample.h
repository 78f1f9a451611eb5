#pragma once

#include "base/TextFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A C file of small functions, one after another, of at least size characters (a line break counted
// as two), lines joined with CR LF: the text the editor benchmarks open.
inline QByteArray cFunctions(int size) {
    QStringList lines;
    int length = 0;
    for (int n = 0; length < size; ++n) {
        const QStringList block = {
            QStringLiteral("/* step %1 of the frame */").arg(n),
            QStringLiteral("static int update%1(GsOT *ot, int frame)").arg(n),
            QStringLiteral("{"),
            QStringLiteral("\tint i, sum = 0;"),
            QStringLiteral("\tfor (i = 0; i < frame; i++) {"),
            QStringLiteral("\t\tsum += i * %1 - ot->length;").arg(n),
            QStringLiteral("\t}"),
            QStringLiteral("\treturn sum;"),
            QStringLiteral("}"),
            QString(),
        };
        for (const QString& line : block) {
            lines << line;
            length += int(line.size()) + 2;
        }
    }
    return kelvane::base::joinTextLines(lines);
}
