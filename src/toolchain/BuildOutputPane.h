#pragma once

#include "session/Diagnostics.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace kelvane::session {
class BuildReport;
}

namespace kelvane::toolchain {

// The "Build Output" pane: a view of the build's report. What the build printed, line by line as
// it comes, and the compiler's, linker's and make's diagnostics as rows (file, line, kind, message)
// with the report's summary. Output is shown in slices on a timer, during the build and after its
// end, so that a flood of lines never holds the window up.
class BuildOutputPane : public QWidget {
    Q_OBJECT
public:
    // Lines shown per slice, at most SliceChars characters of them (lines of cut pieces are long),
    // and the pause between slices.
    static constexpr int SliceLines = 1000;
    static constexpr int SliceChars = 64 * 1024;
    static constexpr int SliceMs = 10;

    BuildOutputPane(const kelvane::session::BuildReport& report, QWidget* parent = nullptr);

    // Every line of the report, shown or waiting to be shown, in order.
    QStringList lines() const;
    // Shows everything waiting at once.
    void flush();

    // Goes to the next row (step 1) or the previous one (step -1) that is an error or a warning on
    // a line, from the row selected (from the ends when none is), round past the last and the
    // first: selects it and activates it as Enter on it does. A beep when there is none.
    void stepDiagnostic(int step);
    // Its entries in the Compile menu: "Next Error or Warning" (F4) and "Previous Error or Warning"
    // (Shift+F4).
    void addStepEntries(QMenu* menu);

signals:
    // "Stop Build" was pressed.
    void stopRequested();
    // A row was activated (double click or Enter).
    void diagnosticActivated(const kelvane::session::Diagnostic& diagnostic);

private:
    void restart();
    void takeLines(const QStringList& lines);
    void showEnd();
    void showSlice();
    void addRow(const kelvane::session::Diagnostic& d);

    const kelvane::session::BuildReport& m_report;
    QPlainTextEdit* m_text = nullptr;    // the output
    QTreeWidget* m_rows = nullptr;       // the diagnostics
    QLabel* m_summary = nullptr;         // how the last build ended, and the counts
    QPushButton* m_stopButton = nullptr; // "Stop Build"
    QStringList m_pending;               // lines not shown yet: at most the lines the report keeps
    QTimer* m_slice = nullptr;
};

} // namespace kelvane::toolchain
