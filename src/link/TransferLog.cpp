#include "TransferLog.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kelvane::link {

namespace {

bool isEmpty(const QTextDocument* doc) {
    return doc->blockCount() == 1 && doc->firstBlock().length() <= 1;
}

void appendBlock(QTextDocument* doc, const QString& text) {
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    if (!isEmpty(doc)) cursor.insertBlock();
    cursor.insertText(text);
}

void replaceLastBlock(QTextDocument* doc, const QString& text) {
    QTextCursor cursor(doc->lastBlock());
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

} // namespace

void TransferLog::setView(QPlainTextEdit* view) {
    if (view == m_view) return;
    m_view = view;
    m_shown = false;
    m_text.dropPartial();
}

int TransferLog::lineCount(const QPlainTextEdit* view) {
    if (!view) return 0;
    const QTextDocument* doc = view->document();
    return isEmpty(doc) ? 0 : doc->blockCount();
}

int TransferLog::lineCount() const {
    return lineCount(m_view);
}

bool TransferLog::partialShown() {
    if (!m_shown) return false;
    const QTextDocument* doc = m_view->document();
    if (isEmpty(doc) || doc->lastBlock().text() != m_shownText) {
        // Someone else cleared or wrote the log: the line being received starts afresh.
        m_shown = false;
        m_text.dropPartial();
    }
    return m_shown;
}

bool TransferLog::atEnd() const {
    const QScrollBar* bar = m_view->verticalScrollBar();
    return bar->value() >= bar->maximum();
}

void TransferLog::scrollToEnd(bool wasAtEnd) {
    if (wasAtEnd) m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
}

void TransferLog::writeCompleted(const QString& line) {
    QTextDocument* doc = m_view->document();
    if (m_shown) {
        replaceLastBlock(doc, line);
        m_shown = false;
    } else {
        appendBlock(doc, line);
    }
}

void TransferLog::received(const QByteArray& bytes) {
    if (!m_view) {
        m_text.feed(bytes);
        return;
    }
    const bool wasAtEnd = atEnd();
    partialShown();
    for (const QString& line : m_text.feed(bytes))
        writeCompleted(line);
    const QString& partial = m_text.partial();
    QTextDocument* doc = m_view->document();
    if (m_shown && partial.isEmpty()) {
        // Backspaces took the whole line back.
        QTextCursor cursor(doc->lastBlock());
        cursor.movePosition(QTextCursor::StartOfBlock);
        if (doc->blockCount() > 1)
            cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        m_shown = false;
    } else if (m_shown) {
        if (partial != m_shownText) replaceLastBlock(doc, partial);
    } else if (!partial.isEmpty()) {
        appendBlock(doc, partial);
        m_shown = true;
    }
    m_shownText = partial;
    scrollToEnd(wasAtEnd);
}

void TransferLog::addLine(const QString& line) {
    if (!m_view) return;
    const bool wasAtEnd = atEnd();
    QTextDocument* doc = m_view->document();
    const QStringList lines = line.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& one : lines) {
        if (partialShown()) {
            QTextCursor cursor(doc->lastBlock());
            cursor.movePosition(QTextCursor::StartOfBlock);
            cursor.insertText(one);
            cursor.insertBlock();
        } else {
            appendBlock(doc, one);
        }
    }
    scrollToEnd(wasAtEnd);
}

void TransferLog::clear() {
    if (m_view) m_view->clear();
    m_shown = false;
    m_text.dropPartial();
}

} // namespace kelvane::link
