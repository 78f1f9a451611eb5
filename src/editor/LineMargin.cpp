#include "editor/LineMargin.h"

#include "editor/DiagnosticMarks.h"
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
constexpr int Padding = 4;

// The strip as a screen reader sees it: its description is the marks' list, made when asked for.
class MarginAccessible : public QAccessibleWidget {
public:
    explicit MarginAccessible(LineMargin* margin) : QAccessibleWidget(margin, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return static_cast<const LineMargin*>(widget())->description();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* marginAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(LineMargin::staticMetaObject.className()))
        if (auto* margin = qobject_cast<LineMargin*>(object)) return new MarginAccessible(margin);
    return nullptr;
}
} // namespace

LineMargin::LineMargin(TSRichEdit& editor) : QWidget(&editor), m_editor(editor) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(marginAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled)
    setObjectName(QStringLiteral("lineMargin"));
    setAccessibleName(tr("Line margin"));
    setFocusPolicy(Qt::NoFocus);
}

QString LineMargin::description() const {
    const DiagnosticMarks* marks = m_editor.marks();
    return marks && !marks->isEmpty() ? marks->description() : QString();
}

void LineMargin::marksChanged() {
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

int LineMargin::numbersWidth() const {
    if (!m_editor.lineNumbers()) return 0;
    // At least three digits, so that the text does not shift while a short file grows.
    int digits = 3;
    for (int n = std::max(1, m_editor.blockCount()); n >= 1000; n /= 10)
        ++digits;
    return 2 * Padding + digits * m_editor.fontMetrics().horizontalAdvance(QLatin1Char('9'));
}

int LineMargin::marksWidth() const {
    const DiagnosticMarks* marks = m_editor.marks();
    if (!marks || marks->isEmpty()) return 0;
    return m_editor.fontMetrics().height() + Padding;
}

int LineMargin::wantedWidth() const {
    return numbersWidth() + marksWidth();
}

QSize LineMargin::sizeHint() const {
    return {wantedWidth(), 0};
}

void LineMargin::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPalette pal = m_editor.palette();
    const QColor base = pal.color(QPalette::Base);
    const QColor text = pal.color(QPalette::Text);
    painter.fillRect(event->rect(), TSRichEdit::blend(base, text, 0.08));

    const int numbers = numbersWidth();
    const int markSize = m_editor.fontMetrics().height();
    const DiagnosticMarks* marks = m_editor.marks();
    // The marks of the lines in view only.
    const QTextBlock lastShown = m_editor.cursorForPosition(QPoint(0, event->rect().bottom())).block();
    const QList<DiagnosticMarks::LineMark> marked =
        marks && !marks->isEmpty() ? marks->linesBetween(m_editor.firstVisibleBlock().position(),
                                                         lastShown.position() + lastShown.length())
                                   : QList<DiagnosticMarks::LineMark>();
    const QIcon errorIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    const int caretLine = m_editor.textCursor().blockNumber();
    QFont plain = m_editor.font();
    QFont bold = plain;
    bold.setBold(true);
    const QColor dim = TSRichEdit::blend(base, text, 0.55);

    QTextBlock block = m_editor.firstVisibleBlock();
    int top = qRound(m_editor.blockBoundingGeometry(block).translated(m_editor.contentOffset()).top());
    // The first marked line at or after the first visible one.
    auto nextMark =
        std::lower_bound(marked.cbegin(), marked.cend(), block.blockNumber(),
                         [](const DiagnosticMarks::LineMark& m, int line) { return m.line < line; });
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(m_editor.blockBoundingRect(block).height());
        const int number = block.blockNumber();
        if (block.isVisible() && top + height >= event->rect().top()) {
            if (numbers > 0) {
                const bool caret = number == caretLine;
                painter.setFont(caret ? bold : plain);
                painter.setPen(caret ? text : dim);
                painter.drawText(0, top, numbers - Padding, m_editor.fontMetrics().height(),
                                 Qt::AlignRight | Qt::AlignVCenter, QString::number(number + 1));
            }
            while (nextMark != marked.cend() && nextMark->line < number)
                ++nextMark;
            if (nextMark != marked.cend() && nextMark->line == number) {
                const QIcon& icon = nextMark->kind == Diagnostic::Kind::Error ? errorIcon : warningIcon;
                icon.paint(&painter, QRect(numbers + Padding / 2, top, markSize, markSize));
            }
        }
        block = block.next();
        top += height;
    }
}

bool LineMargin::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const DiagnosticMarks* marks = m_editor.marks();
        const int line = m_editor.cursorForPosition(QPoint(0, help->pos().y())).blockNumber();
        if (const auto mark = marks ? marks->at(line) : std::nullopt)
            QToolTip::showText(help->globalPos(), mark->texts.join(QLatin1Char('\n')), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace kelvane::editor
