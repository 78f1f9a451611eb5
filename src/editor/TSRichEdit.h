#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace kelvane::editor {

// The source editor "prgwin": plain text in one font and colour, tabs kept as text.
class TSRichEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int DefaultTextLimit = 256000;

    explicit TSRichEdit(QWidget* parent = nullptr);

    // The lines of the text, each without its line break; a final empty line is not a line.
    QStringList lines() const;
    int lineCount() const;

    // Replaces the whole text with a file's text (LF line ends). A text longer than the limit is
    // loaded whole and the limit grows to its length, so nothing is ever cut.
    void loadText(const QString& text);

    int textLimit() const { return m_textLimit; }
    void setTextLimit(int limit) { m_textLimit = limit; }

    bool modified() const { return document()->isModified(); }
    void setModified(bool on) { document()->setModified(on); }

    void setBackgroundColor(const QColor& color);
    void setFontColor(const QColor& color);
    QColor fontColor() const;
    void setWordWrap(bool on);

private:
    int m_textLimit = DefaultTextLimit;
};

} // namespace kelvane::editor
