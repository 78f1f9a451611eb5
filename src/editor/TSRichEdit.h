#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include <utility>

namespace kelvane::editor {

class DiagnosticMarks;
class LineMargin;

// The source editor "prgwin": plain text in one font and colour, tabs kept as text.
//
// Lines are addressed by 0-based index and read without their line break. Character offsets
// (caret, selection) count a line break as two characters, so the offset of line L, column c
// (1-based) is the length of the lines before it plus 2 × L plus c − 1. A final empty line (the
// text ends with a line break) is not counted as a line.
//
// The line that holds the caret is shaded, and so are a bracket beside the caret and the one that
// matches it (BracketMatch); a margin left of the text (LineMargin) shows line numbers and the last
// build's marks.
class TSRichEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int DefaultTextLimit = 256000;
    // The largest file the editor opens. No source for a console of 2 MiB comes near it, generated
    // tables of several megabytes still open (in under a second), and a file of 108 MB held the
    // window for 6 s.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

    explicit TSRichEdit(QWidget* parent = nullptr);

    // The lines of the text, each without its line break.
    QStringList lines() const;
    int lineCount() const;
    // Line n's text; empty outside the text.
    QString line(int n) const;
    // Inserts text as a new line at index n (n == lineCount() appends a line).
    void insertLine(int n, const QString& text);
    // Replaces the text of line n, leaving its line break.
    void replaceLine(int n, const QString& text);

    // Replaces the whole text with a file's text (LF line ends), in a new document (the last one's
    // font and options, no undo). A text longer than the limit is loaded whole and the limit grows
    // to its length, so nothing is ever cut.
    void loadText(const QString& text);

    // Length of the whole text in character offsets (a line break counts as two), which the text
    // limit is measured in: the size of the file the text is saved as.
    int textLength() const;

    // Selection in character offsets; the start is the lower end even for a backwards selection.
    int selStart() const;
    int selLength() const;
    void setSelStart(int offset); // collapses the selection there
    void setSelLength(int length);
    void select(int start, int length);
    QString selText() const;

    // Index of the line that holds offset.
    int lineFromChar(int offset) const;
    // Offset of line n's first character; -1 beyond the last line.
    int lineIndex(int n) const;

    // Conversions between character offsets and Qt's document positions (a line break is one there).
    int toQtPosition(int offset) const;
    int toOffset(int qtPosition) const;

    // Topmost visible line, and how many lines fit below it (0 while hidden).
    int firstVisibleLine() const;
    int visibleLineCount() const;
    // Scrolls so that line n (clamped to the text) is the first visible one as far as the text allows;
    // the caret stays where it is.
    void scrollToLine(int n);

    bool canUndo() const { return document()->isUndoAvailable(); }
    bool modified() const { return document()->isModified(); }
    void setModified(bool on) { document()->setModified(on); }

    // Typing, pasting and dropping stop at the limit; a loaded text may exceed it (see loadText).
    int textLimit() const { return m_textLimit; }
    void setTextLimit(int limit) { m_baseLimit = m_textLimit = limit; }

    void setBackgroundColor(const QColor& color);
    void setFontColor(const QColor& color);
    QColor fontColor() const;
    void setWordWrap(bool on);

    // Empties the text; as loadText, a text replaced in a new document.
    void clear();

    // Line numbers in the margin beside the text (off at first). The margin shows while they are on
    // or while marks has marks for this text.
    void setLineNumbers(bool on);
    bool lineNumbers() const { return m_lineNumbers; }
    // The build's marks the margin draws; none: no marks. They must outlive the editor or be unset.
    void setMarks(const DiagnosticMarks* marks);
    const DiagnosticMarks* marks() const { return m_marks; }
    LineMargin* margin() const { return m_margin; }

    // The bracket that matches the one beside the caret, shown with it; -1 for both when none is.
    // Qt positions, the one beside the caret first.
    std::pair<int, int> matchedBrackets() const { return m_brackets; }

    // A colour between a and b: share 0 is a, 1 is b. The caret line, the brackets and the margin
    // take their colours between the background and the text, so they show on any colours.
    static QColor blend(const QColor& a, const QColor& b, double share);

signals:
    // Raised after the control has scrolled horizontally or vertically.
    void OnHScroll(QObject* sender);
    void OnVScroll(QObject* sender);
    // Every change of caret or selection, typing included, and of the modified flag.
    void selectionChange();
    // Every key pressed or released in the editor, after the editor has handled it.
    void keyDown(int key);
    void keyUp(int key);
    // The whole text is about to be replaced (loadText or clear): what holds places in it lets them
    // go now, as each line of the new text moves every place still held.
    void textAboutToBeReplaced();
    // The editor holds a new, still empty document: what follows the document follows this one.
    void documentReplaced();
    // The whole text was replaced (loadText or clear).
    void textReplaced();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    friend class LineMargin; // paints the blocks in view as the editor lays them out

    // Puts a new, empty document in place of the current one (see takeFreshDocument in the source).
    void takeFreshDocument();
    // Characters that may still be added in place of the current selection.
    int room() const;
    // The margin's width and place after a change of what it shows.
    void fitMargin();
    // The caret line and the brackets beside the caret, marked again.
    void markCaret();

    int m_baseLimit = DefaultTextLimit;
    int m_textLimit = DefaultTextLimit;
    bool m_lineNumbers = false;
    const DiagnosticMarks* m_marks = nullptr;
    LineMargin* m_margin = nullptr;
    int m_marginWidth = 0;
    std::pair<int, int> m_brackets{-1, -1};
};

} // namespace kelvane::editor
