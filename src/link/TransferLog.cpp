#include "link/TransferLog.h"

#include <QRegularExpression>

#include <algorithm>

namespace kelvane::link {

TransferLog::TransferLog(QObject* parent) : QObject(parent) {}

void TransferLog::append(const QString& line) {
    // An empty log takes no empty line: what the target sends after a clear starts at its first
    // text, and the lines the replies are read by keep their places.
    if (m_lines.isEmpty() && line.isEmpty()) return;
    m_lines.append(line);
    // The oldest line goes, as it goes from a view that keeps MaxLines blocks.
    if (m_lines.size() > MaxLines) {
        m_lines.removeFirst();
        ++m_first;
    }
    emit lineAppended(line);
}

void TransferLog::setLast(const QString& line) {
    m_lines.last() = line;
    emit lastLineChanged(line);
}

void TransferLog::received(const QByteArray& bytes) {
    const QStringList completed = m_text.feed(bytes);
    if (!m_attached) return;
    for (const QString& line : completed) {
        if (m_partialShown) {
            setLast(line);
            m_partialShown = false;
        } else {
            append(line);
        }
    }
    const QString& partial = m_text.partial();
    if (m_partialShown && partial.isEmpty()) {
        // Backspaces took the whole line back.
        m_lines.removeLast();
        m_partialShown = false;
        emit lastLineRemoved();
    } else if (m_partialShown) {
        if (partial != m_lines.last()) setLast(partial);
    } else if (!partial.isEmpty()) {
        append(partial);
        m_partialShown = true;
    }
    emit changed();
}

void TransferLog::addLine(const QString& line) {
    if (!m_attached) return;
    const QStringList lines = line.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& one : lines) {
        if (m_partialShown) {
            const QString partial = m_lines.last();
            setLast(one);
            append(partial);
        } else {
            append(one);
        }
    }
    emit changed();
}

void TransferLog::clear() {
    m_first += m_lines.size();
    m_lines.clear();
    m_partialShown = false;
    m_text.dropPartial();
    emit cleared();
    emit changed();
}

NewLogLines::NewLogLines(const TransferLog& log) : m_log(log), m_next(log.firstNumber()) {}

NewLogLines::Taken NewLogLines::take() {
    Taken taken;
    const QStringList& lines = m_log.lines();
    const qint64 first = m_log.firstNumber();
    if (lines.isEmpty()) {
        m_next = std::max(m_next, first);
        return taken;
    }
    taken.last = lines.last();
    const qint64 end = first + lines.size() - 1; // number of the last line
    for (qint64 n = std::max(m_next, first); n < end; ++n)
        taken.completed.append(lines.at(int(n - first)));
    m_next = std::max(m_next, end);
    return taken;
}

} // namespace kelvane::link
