#pragma once

#include "Diagnostics.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvane::build {

// The "Build Output" pane: what the build printed, line by line as it comes, and the compiler's,
// linker's and make's diagnostics as rows (file, line, kind, message) with their counts. Output is
// shown in slices on a timer, so that a flood of lines never holds the window up.
class BuildOutputPane : public QWidget {
    Q_OBJECT
public:
    // Lines shown per slice, and the pause between slices.
    static constexpr int SliceLines = 1000;
    static constexpr int SliceMs = 10;

    explicit BuildOutputPane(QWidget* parent = nullptr);

    // A new build: empties the pane and shows its first lines (command, working directory).
    void begin(const QStringList& header);
    // Output of the running build.
    void append(const QStringList& lines);
    // The build is over: its last line says how ("Build finished", "Build failed (exit status N)").
    void end(const QString& outcome);
    // The Stop button is offered while a build runs.
    void setRunning(bool running);

    // Everything shown and waiting to be shown, in order.
    QStringList lines() const;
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
    void diagnosticActivated(const kelvane::build::Diagnostic& diagnostic);

private:
    void showSlice();
    void addRow(const Diagnostic& d);
    void showSummary();

    QStringList m_pending;
    QTimer* m_slice = nullptr;
    QList<Diagnostic> m_diagnostics;
    DiagnosticCounts m_counts;
    QString m_outcome;
};

} // namespace kelvane::build
