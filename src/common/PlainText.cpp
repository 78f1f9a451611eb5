/*
 * Reads an edit control's raw document text and turns Qt's paragraph and line separators into LF,
 * leaving every other character as it is.
 */
#include "common/PlainText.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace kelvane::common {

QString plainTextOf(const QPlainTextEdit* edit) {
    QString text = edit->document()->toRawText();
    for (QChar& ch : text)
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator) ch = QLatin1Char('\n');
    return text;
}

} // namespace kelvane::common
