#include "ScriptImport.h"

#include "Fields.h"

namespace kelvane::target {

using kelvane::common::getfield;

bool isBatchSendFile(const QString& path) {
    return path.contains(QLatin1String(".BSF"), Qt::CaseSensitive);
}

QString prepareScriptLine(const QString& line) {
    QString out;
    out.reserve(line.size());
    for (const QChar ch : line) {
        if (ch == QLatin1Char(' ') && out.endsWith(QLatin1Char(' ')))
            continue;
        out += ch;
    }
    return out.toLower();
}

QString importScriptLine(const QString& scriptLine) {
    const QString line = prepareScriptLine(scriptLine);
    const QChar space = QLatin1Char(' ');
    const int n = int(line.count(space));
    auto word = [&](int i) { return getfield(std::max(0, i), line, space); };

    if (line.contains(QLatin1String("dload"))) {
        // From the last word backwards, the first two words longer than four characters are the
        // address and the file. Every position is looked at once and word 0 a second time, so the
        // scan always ends; a word it did not find reads "fail", like any missing field.
        QString found[2];
        int taken = 0;
        for (int i = n; i >= -1 && taken < 2; --i) {
            const QString w = word(i);
            if (w.size() > 4)
                found[taken++] = w;
        }
        const QString address = taken > 0 ? found[0] : QStringLiteral("fail");
        const QString file = taken > 1 ? found[1] : QStringLiteral("fail");
        return QStringLiteral("dload@") + file + QLatin1Char('@') + address;
    }
    if (line.contains(QLatin1String("load"))) {
        return QStringLiteral("load@") + word(n);
    }
    if (line.contains(QLatin1String("go")))
        return QStringLiteral("go");
    return {};
}

QStringList importScript(const QStringList& scriptLines) {
    QStringList lines;
    for (const QString& scriptLine : scriptLines) {
        const QString batchLine = importScriptLine(scriptLine);
        if (!batchLine.isEmpty())
            lines << batchLine;
    }
    return lines;
}

} // namespace kelvane::target
