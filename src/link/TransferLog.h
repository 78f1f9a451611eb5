#pragma once

#include "link/LineAssembler.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace kelvane::link {

// The transfer log: the target's text line by line, with the line still being received kept last
// and growing in place, and the program's own lines always on a line of their own. This is the one
// store of what the target answered; a window shows it, nothing reads replies out of a widget.
//
// There is no log until the link has first been opened (attach): before that the program's lines
// go nowhere and the target's text only moves the line assembly on.
class TransferLog : public QObject {
    Q_OBJECT
public:
    // Lines kept: past this the oldest go, so that a target that never stops talking cannot fill
    // the memory. A view of the log keeps the same number (its oldest lines go with the log's).
    static constexpr int MaxLines = 10000;

    explicit TransferLog(QObject* parent = nullptr);

    void attach() { m_attached = true; }
    bool attached() const { return m_attached; }

    // The lines in order, no more than MaxLines; the last one may be the line still being received.
    const QStringList& lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }
    // The running number of the first line: every line ever shown has one, and clearing moves the
    // first number on, so that a reader can tell which lines it has already seen.
    qint64 firstNumber() const { return m_first; }

    // Text from the target.
    void received(const QByteArray& bytes);
    // A line of the program's own; the line being received, if any, stays below it.
    void addLine(const QString& line);
    void clear();

signals:
    // How the lines changed, step by step, for a view that mirrors them.
    void lineAppended(const QString& line);
    void lastLineChanged(const QString& line);
    void lastLineRemoved();
    void cleared();
    // After any change.
    void changed();

private:
    void append(const QString& line);
    void setLast(const QString& line);

    bool m_attached = false;
    QStringList m_lines;
    qint64 m_first = 0;
    LineAssembler m_text;
    bool m_partialShown = false; // the last line is the one being received
};

// The lines that arrived in the transfer log since this reader last looked, so that a wait for the
// target's reply does its work once per line and not once per line for every line received. Each
// completed line (every line but the last) is handed out once; the last line, which may still be
// growing, is handed out as it is on every call. A line the log clears is simply gone.
class NewLogLines {
public:
    explicit NewLogLines(const TransferLog& log);

    struct Taken {
        QStringList completed; // in log order
        QString last;
    };
    Taken take();

private:
    const TransferLog& m_log;
    qint64 m_next; // running number of the first line not yet handed out as completed
};

} // namespace kelvane::link
