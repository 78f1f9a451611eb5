#pragma once

#include "toolchain/Diagnostics.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvane::toolchain {

// The "Build Output" pane: what the build printed, line by line as it comes, and the compiler's,
// linker's and make's diagnostics as rows (file, line, kind, message) with their counts. Output is
// shown in slices on a timer, during the build and after its end, so that a flood of lines never
// holds the window up. The newest KeptLines lines are kept, and every diagnostic as its row; the
// summary says how many earlier lines were let go.
class BuildOutputPane : public QWidget {
    Q_OBJECT
public:
    // Lines shown per slice, at most SliceChars characters of them (lines of cut pieces are long),
    // and the pause between slices.
    static constexpr int SliceLines = 1000;
    static constexpr int SliceChars = 64 * 1024;
    static constexpr int SliceMs = 10;
    // The lines kept: far more than a build of a console program prints, and at most some tens of
    // megabytes however long its lines (cut at BuildRun::LineLimit characters).
    static constexpr int KeptLines = 20000;

    explicit BuildOutputPane(QWidget* parent = nullptr);

    // A new build: empties the pane and shows its first lines (command, working directory).
    void begin(const QStringList& header);
    // Output of the running build: read for diagnostics now, shown in slices.
    void append(const QStringList& lines);
    // The build is over: its last line says how ("Build finished", "Build failed (exit status N)").
    // One slice is shown at once; what is still waiting after it goes on being shown in slices.
    void end(const QString& outcome);
    // The Stop button is offered while a build runs.
    void setRunning(bool running);

    // Every line kept, shown or waiting to be shown, in order: the newest KeptLines.
    QStringList lines() const;
    // Lines of this build that were let go, oldest first, to keep KeptLines.
    qint64 droppedLines() const { return m_received > KeptLines ? m_received - KeptLines : 0; }
    // Shows everything waiting at once.
    void flush();
    const QList<Diagnostic>& diagnostics() const { return m_diagnostics; }
    DiagnosticCounts counts() const { return m_counts; }

    QPlainTextEdit* text = nullptr;    // the output
    QTreeWidget* rows = nullptr;       // the diagnostics
    QLabel* summary = nullptr;         // how the last build ended, and the counts
    QPushButton* stopButton = nullptr; // "Stop Build"

signals:
    void stopRequested();
    // A row was activated (double click or Enter).
    void diagnosticActivated(const kelvane::toolchain::Diagnostic& diagnostic);

private:
    void showSlice();
    void addRow(const Diagnostic& d);
    void showSummary();

    QStringList m_pending; // at most KeptLines
    qint64 m_received = 0; // lines of this build, kept or not
    QTimer* m_slice = nullptr;
    QList<Diagnostic> m_diagnostics;
    DiagnosticCounts m_counts;
    QString m_outcome;
};

} // namespace kelvane::toolchain
