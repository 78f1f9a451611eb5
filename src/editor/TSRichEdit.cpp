#include "TSRichEdit.h"

#include "PlainText.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>

namespace kelvane::editor {

TSRichEdit::TSRichEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("prgwin"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(9);
    setFont(font);
    setBackgroundColor(Qt::black);
    setFontColor(Qt::white);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit OnHScroll(this); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit OnVScroll(this); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TSRichEdit::selectionChange);
    connect(this, &QPlainTextEdit::selectionChanged, this, &TSRichEdit::selectionChange);
}

QStringList TSRichEdit::lines() const {
    const QString text = kelvane::common::plainTextOf(this);
    if (text.isEmpty())
        return {};
    QStringList result = text.split(QLatin1Char('\n'));
    if (result.last().isEmpty())
        result.removeLast();
    return result;
}

int TSRichEdit::lineCount() const {
    const QTextDocument* doc = document();
    int count = doc->blockCount();
    if (doc->lastBlock().length() <= 1) // the last block holds nothing but its end mark
        --count;
    return count;
}

QString TSRichEdit::line(int n) const {
    if (n < 0 || n >= lineCount())
        return {};
    QString text = document()->findBlockByNumber(n).text();
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void TSRichEdit::insertLine(int n, const QString& text) {
    const int count = lineCount();
    n = std::clamp(n, 0, count);
    QTextCursor cursor(document());
    if (n < count) {
        cursor.setPosition(document()->findBlockByNumber(n).position());
        cursor.insertText(text + QLatin1Char('\n'));
        return;
    }
    cursor.movePosition(QTextCursor::End);
    // Appending after a last line that has no line break of its own gives it one first.
    if (count > 0 && document()->lastBlock().length() > 1)
        cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(text + QLatin1Char('\n'));
}

void TSRichEdit::replaceLine(int n, const QString& text) {
    if (n < 0 || n >= lineCount())
        return;
    const QTextBlock block = document()->findBlockByNumber(n);
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

void TSRichEdit::loadText(const QString& text) {
    if (text.size() > m_textLimit)
        m_textLimit = int(text.size());
    setPlainText(text);
}

int TSRichEdit::toOffset(int qtPosition) const {
    const int pos = std::clamp(qtPosition, 0, std::max(0, document()->characterCount() - 1));
    return pos + document()->findBlock(pos).blockNumber();
}

int TSRichEdit::toQtPosition(int offset) const {
    if (offset <= 0)
        return 0;
    const QTextDocument* doc = document();
    // The last block whose offset start is at or before offset: offset start of block b is
    // its position plus b, which grows with b, so a binary search finds it.
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= offset)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    // An offset inside a line break (or past the end) lands at the end of its line.
    const int column = std::min(offset - (block.position() + lo), block.length() - 1);
    return block.position() + column;
}

int TSRichEdit::selStart() const {
    return toOffset(textCursor().selectionStart());
}

int TSRichEdit::selLength() const {
    const QTextCursor cursor = textCursor();
    return toOffset(cursor.selectionEnd()) - toOffset(cursor.selectionStart());
}

void TSRichEdit::setSelStart(int offset) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(toQtPosition(offset));
    setTextCursor(cursor);
}

void TSRichEdit::setSelLength(int length) {
    select(selStart(), length);
}

void TSRichEdit::select(int start, int length) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(toQtPosition(start));
    cursor.setPosition(toQtPosition(start + std::max(0, length)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString TSRichEdit::selText() const {
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

int TSRichEdit::lineFromChar(int offset) const {
    return document()->findBlock(toQtPosition(offset)).blockNumber();
}

int TSRichEdit::lineIndex(int n) const {
    if (n < 0 || n >= document()->blockCount())
        return -1;
    return document()->findBlockByNumber(n).position() + n;
}

int TSRichEdit::firstVisibleLine() const {
    return firstVisibleBlock().blockNumber();
}

int TSRichEdit::visibleLineCount() const {
    if (!isVisible())
        return 0;
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    return std::min(lineCount() - firstVisibleLine(), viewport()->height() / lineHeight);
}

void TSRichEdit::scrollToLine(int n) {
    n = std::clamp(n, 0, std::max(0, lineCount() - 1));
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + (n - firstVisibleLine()));
}

void TSRichEdit::keyPressEvent(QKeyEvent* event) {
    QPlainTextEdit::keyPressEvent(event);
    emit keyDown(event->key());
}

void TSRichEdit::keyReleaseEvent(QKeyEvent* event) {
    QPlainTextEdit::keyReleaseEvent(event);
    emit keyUp(event->key());
}

void TSRichEdit::setBackgroundColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
}

void TSRichEdit::setFontColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, color);
    setPalette(pal);
}

QColor TSRichEdit::fontColor() const {
    return palette().color(QPalette::Text);
}

void TSRichEdit::setWordWrap(bool on) {
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

} // namespace kelvane::editor
