#pragma once

#include "session/Diagnostics.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace kelvane::editor {

class TSRichEdit;

// The strip beside the editor's text: line numbers when they are on, and a mark on each line that
// the last build found an error or warning on, its message as the mark's tooltip. A screen reader
// finds the marks listed in the strip's accessible description, which is made when it is asked
// for (a build with thousands of warnings costs nothing until then). It paints only the lines in
// view, so a long file costs no more than a short one.
class LineMargin : public QWidget {
    Q_OBJECT
public:
    explicit LineMargin(TSRichEdit& editor);

    // The width it needs: the numbers' column when they are on, the marks' column while there are
    // marks; 0 when it has neither.
    int wantedWidth() const;
    QSize sizeHint() const override;
    // The marks as a screen reader reads them (DiagnosticMarks::description); empty without marks.
    QString description() const;
    // The marks have changed: the strip is drawn again and a screen reader told.
    void marksChanged();

    // What the strip paints on one line in view.
    struct Row {
        int line = 0;       // 0-based
        int top = 0;        // in the strip's pixels
        QString number;     // empty while the numbers are off
        bool caret = false; // the line holds the caret: its number is bold
        std::optional<kelvane::session::Diagnostic::Kind> mark; // the worse of the line's marks
    };
    // The rows of the lines that show between the strip's pixel rows top and bottom, first line
    // first: what paintEvent paints, one pass over the lines in view and their marks.
    QList<Row> rowsBetween(int top, int bottom) const;
    // The tooltip for the strip's pixel row y: the marks' texts of the line there; empty without.
    QString toolTipAt(int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int numbersWidth() const;
    int marksWidth() const;
    int markSize() const;

    TSRichEdit& m_editor;
};

} // namespace kelvane::editor
