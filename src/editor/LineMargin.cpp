/*
 * Paints the line margin beside a TSRichEdit and answers its tooltips and accessibility queries.
 * Column widths come from MarginRules, fed with the editor's font metrics and line count.
 * rowsBetween walks the editor's visible text blocks once, pairing each with its mark from a list
 * fetched only for the lines in view, and paintEvent draws each row's number and icon. An
 * accessibility factory, installed once per process by the first margin made, gives screen readers
 * a description built from DiagnosticMarks only when asked. marksChanged repaints and announces
 * that description change.
 */
#include "editor/LineMargin.h"

#include "editor/DiagnosticMarks.h"
#include "editor/MarginRules.h"
#include "editor/TSRichEdit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QToolTip>

#include <algorithm>

namespace kelvane::editor {

using kelvane::session::Diagnostic;

namespace {

// The strip as a screen reader sees it: its description is the marks' list, made when asked for.
class MarginAccessible : public QAccessibleWidget {
public:
    // The strip is exposed with the static-text role; only its description differs from a plain
    // widget's.
    explicit MarginAccessible(LineMargin* margin) : QAccessibleWidget(margin, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return static_cast<const LineMargin*>(widget())->description();
        return QAccessibleWidget::text(t);
    }
};

// Qt asks each installed factory about each object; returning nullptr for anything that is not a
// LineMargin leaves that object to Qt's other factories.
QAccessibleInterface* marginAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(LineMargin::staticMetaObject.className()))
        if (auto* margin = qobject_cast<LineMargin*>(object)) return new MarginAccessible(margin);
    return nullptr;
}
} // namespace

LineMargin::LineMargin(TSRichEdit& editor) : QWidget(&editor), m_editor(editor) {
    // A function-local static is initialised once, so the factory is installed a single time
    // however many margins are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(marginAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    setObjectName(QStringLiteral("lineMargin"));
    setAccessibleName(tr("Line margin"));
    // NoFocus keeps a click on the strip from taking the keyboard focus away from the text.
    setFocusPolicy(Qt::NoFocus);
}

QString LineMargin::description() const {
    const DiagnosticMarks* marks = m_editor.marks();
    // Without a marks object, or with no marks in it, the description is empty.
    return marks && !marks->isEmpty() ? marks->description() : QString();
}

void LineMargin::marksChanged() {
    update();
    // The event is only built while an accessibility client is active; the description itself is
    // still made only when that client reads it.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

int LineMargin::numbersWidth() const {
    if (!m_editor.lineNumbers()) return 0;
    // Example: 12,345 lines give 5 digits; with a '9' 8 pixels wide the column is 2*4 + 5*8 = 48
    // pixels.
    return MarginRules::numbersWidth(MarginRules::numberDigits(m_editor.blockCount()),
                                     m_editor.fontMetrics().horizontalAdvance(QLatin1Char('9')));
}

int LineMargin::markSize() const {
    // Marks are squares as tall as one line of the editor's font.
    return m_editor.fontMetrics().height();
}

int LineMargin::marksWidth() const {
    const DiagnosticMarks* marks = m_editor.marks();
    // With no marks the column takes no room at all.
    if (!marks || marks->isEmpty()) return 0;
    return MarginRules::marksWidth(markSize());
}

int LineMargin::wantedWidth() const {
    return numbersWidth() + marksWidth();
}

QSize LineMargin::sizeHint() const {
    // Only the width is a wish; the height is left to the layout.
    return {wantedWidth(), 0};
}

QList<LineMargin::Row> LineMargin::rowsBetween(int top, int bottom) const {
    const DiagnosticMarks* marks = m_editor.marks();
    // The marks of the lines in view only.
    const QTextBlock lastShown = m_editor.cursorForPosition(QPoint(0, bottom)).block();
    const QList<DiagnosticMarks::LineMark> marked =
        marks && !marks->isEmpty() ? marks->linesBetween(m_editor.firstVisibleBlock().position(),
                                                         lastShown.position() + lastShown.length())
                                   : QList<DiagnosticMarks::LineMark>();
    const bool numbers = m_editor.lineNumbers();
    const int caretLine = m_editor.textCursor().blockNumber();

    QList<Row> rows;
    QTextBlock block = m_editor.firstVisibleBlock();
    // Block geometry is in document coordinates; the content offset turns it into the viewport's,
    // which the strip shares.
    int y = qRound(m_editor.blockBoundingGeometry(block).translated(m_editor.contentOffset()).top());
    // The first marked line at or after the first visible one.
    auto nextMark =
        std::lower_bound(marked.cbegin(), marked.cend(), block.blockNumber(),
                         [](const DiagnosticMarks::LineMark& m, int line) { return m.line < line; });
    // Stops at the first block starting below the painted area; blocks that are hidden or end
    // above top are stepped over but still advance y.
    while (block.isValid() && y <= bottom) {
        const int height = qRound(m_editor.blockBoundingRect(block).height());
        const int number = block.blockNumber();
        if (block.isVisible() && y + height >= top) {
            Row row;
            row.line = number;
            row.top = y;
            row.caret = number == caretLine;
            if (numbers) row.number = MarginRules::numberText(number);
            // The std::lower_bound search above expects the marks in ascending line order; as the
            // blocks also ascend, the pointer only moves forward, so all rows take one pass over
            // the marks.
            while (nextMark != marked.cend() && nextMark->line < number)
                ++nextMark;
            if (nextMark != marked.cend() && nextMark->line == number) row.mark = nextMark->kind;
            rows.append(row);
        }
        block = block.next();
        y += height;
    }
    return rows;
}

QString LineMargin::toolTipAt(int y) const {
    const DiagnosticMarks* marks = m_editor.marks();
    if (!marks || marks->isEmpty()) return {};
    // The line under the pixel row y, found through the editor's text position at that height.
    const int line = m_editor.cursorForPosition(QPoint(0, y)).blockNumber();
    const auto mark = marks->at(line);
    return mark ? MarginRules::toolTip(mark->texts) : QString();
}

void LineMargin::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPalette pal = m_editor.palette();
    const QColor base = pal.color(QPalette::Base);
    const QColor text = pal.color(QPalette::Text);
    // The background is the base colour moved 8% toward the text colour.
    painter.fillRect(event->rect(), TSRichEdit::blend(base, text, 0.08));

    const int numbers = numbersWidth();
    const int size = markSize();
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    QFont plain = m_editor.font();
    QFont bold = plain;
    bold.setBold(true);
    // Numbers of lines without the caret are drawn at 55% of the way toward the text colour.
    const QColor dim = TSRichEdit::blend(base, text, 0.55);
    for (const Row& row : rowsBetween(event->rect().top(), event->rect().bottom())) {
        if (!row.number.isEmpty()) {
            painter.setFont(row.caret ? bold : plain);
            painter.setPen(row.caret ? text : dim);
            // The number is right-aligned, one padding short of the column's edge, in a box one
            // line high.
            painter.drawText(0, row.top, numbers - MarginRules::Padding, size,
                             Qt::AlignRight | Qt::AlignVCenter, row.number);
        }
        // An Error gets the critical icon; any other kind gets the warning icon.
        if (row.mark)
            (*row.mark == Diagnostic::Kind::Error ? errorIcon : warningIcon)
                .paint(&painter, MarginRules::markRect(numbers, row.top, size));
    }
}

bool LineMargin::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos().y());
        // An empty tip hides any tooltip still shown; returning true keeps QWidget from showing
        // its own.
        if (!tip.isEmpty())
            QToolTip::showText(help->globalPos(), tip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace kelvane::editor
