/*
 * A plain text editor that measures text in offsets where every line break counts as two
 * characters, like a CR LF pair, and converts between these offsets and Qt positions, which count
 * a break once. It keeps a text limit in these offsets and cuts typing, pasting and input-method
 * commits to the room left, with a beep. It also keeps a line margin sized and scrolled with the
 * text, tints the caret line and any matched bracket pair, and offers line reads and edits.
 * Loading or clearing swaps in a fresh document and announces it with signals.
 */
#include "editor/TSRichEdit.h"

#include "common/SettingsValues.h"

#include "common/PlainText.h"
#include "editor/BracketMatch.h"
#include "editor/DiagnosticMarks.h"
#include "editor/LineMargin.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <limits>

namespace kelvane::editor {

namespace {

bool isBreak(QChar ch) {
    return ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QChar::ParagraphSeparator ||
           ch == QChar::LineSeparator;
}

// The longest start of text whose length in character offsets is at most room, never ending
// inside a line break; its length goes to *cost.
QString fitting(const QString& text, int room, int* cost) {
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar ch = text.at(i);
        qsizetype step = 1;
        int weight = 1;
        // Every kind of break weighs 2 offsets, and a CR LF pair is taken as one break, so it is
        // never split.
        if (isBreak(ch)) {
            weight = 2;
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                step = 2;
        }
        // Example: "ab\r\nc" with room 4 gives "ab\r\n" at cost 4, since c would make 5; with room
        // 3 it gives "ab" at cost 2.
        if (used + weight > room) break;
        used += weight;
        i += step;
    }
    if (cost) *cost = used;
    return text.left(i);
}

int offsetLength(const QString& text) {
    int cost = 0;
    // With unlimited room, the whole text fits, so the cost is its full offset length.
    fitting(text, std::numeric_limits<int>::max(), &cost);
    return cost;
}

// Whether the editor would insert the key's text (printable or a tab, no Ctrl without AltGr).
bool insertsText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl with Alt still counts, because AltGr arrives as Ctrl+Alt on some platforms.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) return false;
    return text.at(0).isPrint() || text.at(0) == QLatin1Char('\t');
}

} // namespace

TSRichEdit::TSRichEdit(QWidget* parent) : QPlainTextEdit(parent) {
    m_margin = new LineMargin(*this);
    // The margin stays hidden until fitMargin finds a non-zero width for it.
    m_margin->hide();
    setObjectName(QStringLiteral("prgwin"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(9);
    setFont(kelvane::common::shownEditorFont(font));
    // Tab stops every half inch, as the platform's rich edit sets them.
    setTabStopDistance(logicalDpiX() / 2.0);
    setBackgroundColor(Qt::black);
    setFontColor(Qt::white);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit OnHScroll(this); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit OnVScroll(this); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TSRichEdit::selectionChange);
    // Caret moves and selection changes both report through the same selectionChange handler.
    connect(this, &QPlainTextEdit::selectionChanged, this, &TSRichEdit::selectionChange);
    // Qt moves the caret before it marks the text modified; typing must report both.
    connect(document(), &QTextDocument::modificationChanged, this, &TSRichEdit::selectionChange);

    connect(this, &QPlainTextEdit::blockCountChanged, this, &TSRichEdit::fitMargin);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (!m_margin->isVisible()) return;
        // A scroll shifts the margin's pixels by the same amount; any other update repaints only
        // the margin strip beside the changed area.
        if (dy != 0)
            m_margin->scroll(0, dy);
        else
            m_margin->update(0, rect.y(), m_margin->width(), rect.height());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TSRichEdit::markCaret);
    markCaret();
}

QColor TSRichEdit::blend(const QColor& a, const QColor& b, double share) {
    // Share 0 gives a and share 1 gives b; for black and white at 0.14, each channel is
    // lround(35.7) = 36.
    const auto mix = [share](int x, int y) { return int(std::lround(x + (y - x) * share)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

void TSRichEdit::clear() {
    // Clearing swaps in a fresh document rather than emptying the current one, so the listeners
    // see the same signals as a load.
    emit textAboutToBeReplaced();
    takeFreshDocument();
    emit textReplaced();
}

void TSRichEdit::takeFreshDocument() {
    // Qt keeps room for every cursor a document ever had and walks all of it for each line put in:
    // after a build that placed thousands of marks, a file of many lines loaded into the same
    // document would cost lines times marks. A new, empty document has none.
    const QPointer<QTextDocument> old = document();
    auto* doc = new QTextDocument(this);
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    // The new document takes over the font, text options and margin, so the text looks the same as
    // before.
    doc->setDefaultFont(old->defaultFont());
    doc->setDefaultTextOption(old->defaultTextOption());
    doc->setDocumentMargin(old->documentMargin());
    setDocument(doc);
    connect(doc, &QTextDocument::modificationChanged, this, &TSRichEdit::selectionChange);
    delete old.data();
    // Listeners that hold the old document can attach to the new one here.
    emit documentReplaced();
    markCaret();
}

void TSRichEdit::setLineNumbers(bool on) {
    if (m_lineNumbers == on) return;
    m_lineNumbers = on;
    fitMargin();
}

void TSRichEdit::setMarks(const DiagnosticMarks* marks) {
    // Only this object's connections to the old marks are removed.
    if (m_marks) disconnect(m_marks, nullptr, this, nullptr);
    m_marks = marks;
    if (m_marks)
        connect(m_marks, &DiagnosticMarks::changed, this, [this] {
            // A change in the marks can change the margin's width as well as what it draws.
            fitMargin();
            m_margin->marksChanged();
        });
    fitMargin();
}

void TSRichEdit::fitMargin() {
    const int width = m_margin->wantedWidth();
    // An unchanged width leaves the viewport and the margin alone.
    if (width == m_marginWidth) return;
    m_marginWidth = width;
    // The left viewport margin moves the text to the right of the line margin.
    setViewportMargins(width, 0, 0, 0);
    const QRect inside = contentsRect();
    m_margin->setGeometry(inside.left(), inside.top(), width, inside.height());
    m_margin->setVisible(width > 0);
}

void TSRichEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect inside = contentsRect();
    // Only the height follows a resize; the width stays as fitMargin last set it.
    m_margin->setGeometry(inside.left(), inside.top(), m_marginWidth, inside.height());
}

void TSRichEdit::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    // Another font: the numbers and the marks take another width.
    if (event->type() == QEvent::FontChange) {
        // -1 never equals a real width, so fitMargin always measures again after a font change.
        m_marginWidth = -1;
        fitMargin();
    }
}

void TSRichEdit::markCaret() {
    const QColor base = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    QList<QTextEdit::ExtraSelection> marks;
    QTextEdit::ExtraSelection line;
    // The caret line is tinted 14% of the way from the background to the text colour, across the
    // full width.
    line.format.setBackground(blend(base, text, 0.14));
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = textCursor();
    line.cursor.clearSelection();
    marks << line;

    // {-1, -1} means no bracket pair is marked.
    m_brackets = {-1, -1};
    const QTextCursor caret = textCursor();
    const QTextBlock block = caret.block();
    const QTextDocument* doc = document();
    const auto pair = BracketMatch::find(
        [doc, &block](int n) {
            // The caret's own block is already at hand; any other line is looked up by number.
            return n == block.blockNumber() ? block.text() : doc->findBlockByNumber(n).text();
        },
        doc->blockCount(), {block.blockNumber(), caret.positionInBlock()});
    if (pair) {
        const auto positionOf = [doc](const TextPoint& p) {
            // Converts a line and column to a Qt position: the block's start position plus the
            // column.
            return doc->findBlockByNumber(p.line).position() + p.column;
        };
        m_brackets = {positionOf(pair->caretSide), positionOf(pair->match)};
        for (const int position : {m_brackets.first, m_brackets.second}) {
            QTextEdit::ExtraSelection bracket;
            bracket.format.setBackground(blend(base, text, 0.4));
            bracket.cursor = QTextCursor(document());
            bracket.cursor.setPosition(position);
            // Each bracket mark covers exactly one character.
            bracket.cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
            marks << bracket;
        }
    }
    setExtraSelections(marks);
}

QStringList TSRichEdit::lines() const {
    const QString text = kelvane::common::plainTextOf(this);
    if (text.isEmpty()) return {};
    QStringList result = text.split(QLatin1Char('\n'));
    // A final line break leaves an empty last piece; for example, "a\nb\n" gives ["a", "b"].
    if (result.last().isEmpty()) result.removeLast();
    return result;
}

int TSRichEdit::lineCount() const {
    const QTextDocument* doc = document();
    int count = doc->blockCount();
    // Example: "a\nb\n" has 3 blocks and an empty last one, so the count is 2; an empty document
    // gives 0.
    if (doc->lastBlock().length() <= 1) // the last block holds nothing but its end mark
        --count;
    return count;
}

QString TSRichEdit::line(int n) const {
    if (n < 0 || n >= lineCount()) return {};
    QString text = document()->findBlockByNumber(n).text();
    // A soft line break inside a block comes back as a plain newline.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void TSRichEdit::insertLine(int n, const QString& text) {
    const int count = lineCount();
    n = std::clamp(n, 0, count);
    QTextCursor cursor(document());
    // Inserting before block n keeps the existing lines in order and gives the new line its own
    // break.
    if (n < count) {
        cursor.setPosition(document()->findBlockByNumber(n).position());
        cursor.insertText(text + QLatin1Char('\n'));
        return;
    }
    cursor.movePosition(QTextCursor::End);
    // Appending after a last line that has no line break of its own gives it one first.
    if (count > 0 && document()->lastBlock().length() > 1) cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(text + QLatin1Char('\n'));
}

void TSRichEdit::replaceLine(int n, const QString& text) {
    if (n < 0 || n >= lineCount()) return;
    const QTextBlock block = document()->findBlockByNumber(n);
    QTextCursor cursor(block);
    // Only the block's text is selected, so its line break stays.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

void TSRichEdit::loadText(const QString& text) {
    // The limit grows to fit a loaded text that is longer than the base limit, so loading never
    // truncates.
    m_textLimit = std::max(m_baseLimit, offsetLength(text));
    emit textAboutToBeReplaced();
    takeFreshDocument();
    setPlainText(text);
    emit textReplaced();
}

int TSRichEdit::textLength() const {
    const QTextDocument* doc = document();
    // Qt counts one closing mark after the last block; every other block end is a line break.
    return (doc->characterCount() - 1) + (doc->blockCount() - 1);
}

int TSRichEdit::room() const {
    // The selected text counts as free room, because typing or pasting replaces it.
    return m_textLimit - (textLength() - selLength());
}

int TSRichEdit::toOffset(int qtPosition) const {
    const int pos = std::clamp(qtPosition, 0, std::max(0, document()->characterCount() - 1));
    // Each block before the position adds one offset for the second half of its break; position 3
    // in "ab\ncd" (the c) gives offset 4.
    return pos + document()->findBlock(pos).blockNumber();
}

int TSRichEdit::toQtPosition(int offset) const {
    if (offset <= 0) return 0;
    const QTextDocument* doc = document();
    // The last block whose offset start is at or before offset: offset start of block b is
    // its position plus b, which grows with b, so a binary search finds it.
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        // Rounding mid up keeps the loop moving when lo + 1 == hi, because lo = mid then always
        // grows.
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
    // Taking the difference of offsets means a selected line break counts 2.
    return toOffset(cursor.selectionEnd()) - toOffset(cursor.selectionStart());
}

void TSRichEdit::setSelStart(int offset) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(toQtPosition(offset));
    setTextCursor(cursor);
}

void TSRichEdit::setSelLength(int length) {
    // The selection start stays where it is; only its length changes.
    select(selStart(), length);
}

void TSRichEdit::select(int start, int length) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(toQtPosition(start));
    // A negative length selects nothing and leaves the caret at the start.
    cursor.setPosition(toQtPosition(start + std::max(0, length)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString TSRichEdit::selText() const {
    QString text = textCursor().selectedText();
    // selectedText marks breaks between blocks as the paragraph separator; both kinds of break
    // come back as CR LF.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

int TSRichEdit::lineFromChar(int offset) const {
    return document()->findBlock(toQtPosition(offset)).blockNumber();
}

int TSRichEdit::lineIndex(int n) const {
    // This uses the block count rather than lineCount, so the empty block after a final break
    // still has an index.
    if (n < 0 || n >= document()->blockCount()) return -1;
    return document()->findBlockByNumber(n).position() + n;
}

int TSRichEdit::firstVisibleLine() const {
    return firstVisibleBlock().blockNumber();
}

int TSRichEdit::visibleLineCount() const {
    if (!isVisible()) return 0;
    const int lineHeight = std::max(1, fontMetrics().lineSpacing());
    // Only whole rows count, and never more rows than remain below the first visible line.
    return std::min(lineCount() - firstVisibleLine(), viewport()->height() / lineHeight);
}

void TSRichEdit::scrollToLine(int n) {
    n = std::clamp(n, 0, std::max(0, lineCount() - 1));
    QScrollBar* bar = verticalScrollBar();
    // QPlainTextEdit scrolls its vertical bar in lines, so adding the difference brings line n to
    // the top.
    bar->setValue(bar->value() + (n - firstVisibleLine()));
}

void TSRichEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Enter with Shift alone still counts as plain Enter and costs one break of 2 offsets.
    const bool plainEnter = enter && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const int cost = plainEnter ? 2 : insertsText(event) ? offsetLength(event->text()) : 0;
    if (cost > 0 && cost > room()) {
        QApplication::beep();
        // The key is accepted without being passed on, so the base class neither inserts it nor
        // lets it go to the parent.
        event->accept();
    } else if (plainEnter && (mods & Qt::ShiftModifier)) {
        // Shift+Enter would put a soft break inside a line; every break here starts a new line.
        QKeyEvent newLine(event->type(), key, mods & ~Qt::ShiftModifier, event->text(), event->isAutoRepeat(),
                          ushort(event->count()));
        QPlainTextEdit::keyPressEvent(&newLine);
        event->setAccepted(newLine.isAccepted());
    } else {
        QPlainTextEdit::keyPressEvent(event);
    }
    // keyDown is raised for every key, including one that was refused.
    emit keyDown(key);
}

void TSRichEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    int cost = 0;
    const QString fit = fitting(text, std::max(0, room()), &cost);
    // Text that fits whole goes in from the original source, with nothing dropped.
    if (fit.size() == text.size()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QApplication::beep();
    QMimeData cut;
    cut.setText(fit);
    // Only the part that fits goes in; with no room left, that is empty.
    QPlainTextEdit::insertFromMimeData(&cut);
}

void TSRichEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    const QString fit = fitting(commit, std::max(0, room()), nullptr);
    if (fit.size() == commit.size()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QApplication::beep();
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    // The pre-edit text, attributes and replacement range are kept; only the committed text is
    // shortened.
    cut.setCommitString(fit, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
}

void TSRichEdit::keyReleaseEvent(QKeyEvent* event) {
    QPlainTextEdit::keyReleaseEvent(event);
    emit keyUp(event->key());
}

void TSRichEdit::setBackgroundColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
    // The caret line and bracket tints are mixed from the palette, so they are worked out again.
    markCaret();
    m_margin->update();
}

void TSRichEdit::setFontColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, color);
    setPalette(pal);
    // The margin is repainted as well, since it may draw with the palette colours.
    markCaret();
    m_margin->update();
}

QColor TSRichEdit::fontColor() const {
    return palette().color(QPalette::Text);
}

void TSRichEdit::setWordWrap(bool on) {
    // Wrapping follows the widget's width when on.
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

} // namespace kelvane::editor
