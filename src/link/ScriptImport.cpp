#include "link/ScriptImport.h"

#include "base/Fields.h"
#include "base/TextFile.h"

#include <algorithm>

namespace kelvane::link {

using kelvane::base::FieldSpan;
using kelvane::base::fieldSpans;

namespace {

// The words of a prepared script line as getfield reads them: word(i) is getfield(i, line, ' '),
// a negative i reading word 0. The line is split once and a word is copied only when it is taken:
// a long line has too many words to read each one from the start of the line.
class Words {
public:
    explicit Words(const QString& line) : m_line(line), m_spans(fieldSpans(line, QLatin1Char(' '))) {}

    int length(int i) const {
        const FieldSpan* span = spanOf(i);
        return span ? span->length : int(fail().size());
    }
    QString word(int i) const {
        const FieldSpan* span = spanOf(i);
        return span ? m_line.mid(span->start, span->length) : fail();
    }

private:
    static QString fail() { return QStringLiteral("fail"); }
    const FieldSpan* spanOf(int i) const {
        i = std::max(0, i);
        return i < m_spans.size() ? &m_spans[i] : nullptr;
    }

    const QString& m_line;
    QList<FieldSpan> m_spans;
};

} // namespace

bool isBatchSendFile(const QString& path) {
    return path.contains(QLatin1String(".BSF"), Qt::CaseSensitive);
}

QString prepareScriptLine(const QString& line) {
    QString out;
    out.reserve(line.size());
    for (const QChar ch : line) {
        if (ch == QLatin1Char(' ') && out.endsWith(QLatin1Char(' '))) continue;
        out += ch;
    }
    return out.toLower();
}

QString importScriptLine(const QString& scriptLine) {
    const QString line = prepareScriptLine(scriptLine);
    const int n = int(line.count(QLatin1Char(' ')));

    if (line.contains(QLatin1String("dload"))) {
        // From the last word backwards, the first two words longer than four characters are the
        // address and the file. Every position is looked at once and word 0 a second time, so the
        // scan always ends; a word it did not find reads "fail", like any missing field.
        const Words words(line);
        QString taken[2];
        int count = 0;
        for (int i = n; i >= -1 && count < 2; --i) {
            if (words.length(i) > 4) taken[count++] = words.word(i);
        }
        const QString address = count > 0 ? taken[0] : QStringLiteral("fail");
        const QString file = count > 1 ? taken[1] : QStringLiteral("fail");
        return QStringLiteral("dload@") + file + QLatin1Char('@') + address;
    }
    if (line.contains(QLatin1String("load"))) {
        return QStringLiteral("load@") + Words(line).word(n);
    }
    if (line.contains(QLatin1String("go"))) return QStringLiteral("go");
    return {};
}

QStringList importScript(const QStringList& scriptLines) {
    QStringList lines;
    for (const QString& scriptLine : scriptLines) {
        const QString batchLine = importScriptLine(scriptLine);
        if (!batchLine.isEmpty()) lines << batchLine;
    }
    return lines;
}

ScriptFile readScriptFile(const QString& path) {
    const QByteArray bytes = kelvane::base::readFileBytes(path);
    return {kelvane::base::splitTextLines(bytes), bytes.indexOf('\0'), bytes.size()};
}

QString nulByteText(const QString& name, qint64 nulAt, qint64 size) {
    return QStringLiteral("%1 holds a NUL byte after %2 of its %3 bytes; the lines after it are not read.")
        .arg(name)
        .arg(nulAt)
        .arg(size);
}

} // namespace kelvane::link
