#pragma once

#include "LineAssembler.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

namespace kelvane::link {

// The transfer log as the link writes it: the target's text line by line, with the line still
// being received shown last and growing in place, and the program's own lines always on a line of
// their own. Lines are the blocks of the text area; an empty text area holds none.
class TransferLog {
public:
    void setView(QPlainTextEdit* view);
    QPlainTextEdit* view() const { return m_view; }

    // Text from the target.
    void received(const QByteArray& bytes);
    // A line of the program's own; the line being received, if any, stays below it.
    void addLine(const QString& line);
    void clear();
    int lineCount() const;

    static int lineCount(const QPlainTextEdit* view);

private:
    bool partialShown();
    void writeCompleted(const QString& line);
    void scrollToEnd(bool wasAtEnd);
    bool atEnd() const;

    QPointer<QPlainTextEdit> m_view;
    LineAssembler m_text;
    bool m_shown = false;
    QString m_shownText;
};

} // namespace kelvane::link
