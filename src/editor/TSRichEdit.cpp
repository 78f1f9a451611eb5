#include "TSRichEdit.h"

#include "PlainText.h"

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
    return lines().size();
}

void TSRichEdit::loadText(const QString& text) {
    if (text.size() > m_textLimit)
        m_textLimit = int(text.size());
    setPlainText(text);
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
