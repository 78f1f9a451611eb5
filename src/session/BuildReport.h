#pragma once

#include "session/Diagnostics.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace kelvane::session {

// How a build ended, and the rules that read it: its last line, and the exit status the SIOCons
// page's "Last build" shows.
struct BuildOutcome {
    enum class Kind {
        Finished,    // exit status 0
        Failed,      // exit status 1 to 255
        Stopped,     // ended by a signal, the user's or not
        ShellFailed, // the shell did not start (why says so)
        NotStarted,  // no cross compiler: nothing was run
        NoMakefile,  // the makefile make would read is not there (why names it): nothing was run
    };
    Kind kind = Kind::Finished;
    int exitStatus = 0;
    QString why;
    QDateTime when;

    // The outcome of a run that ended with exitStatus, or was stopped.
    static BuildOutcome ofRun(int exitStatus, bool stopped, const QDateTime& when);
    // The shell did not start, for the reason why.
    static BuildOutcome shellFailed(const QString& why, const QDateTime& when);
    // No cross compiler: nothing was run.
    static BuildOutcome notStarted(const QDateTime& when);
    // The makefile is not there: nothing was run.
    static BuildOutcome noMakefile(const QString& makefile, const QDateTime& when);

    bool finished() const { return kind == Kind::Finished; }
    // Whether a build was tried: every outcome but NotStarted and NoMakefile counts as the last build.
    bool counts() const { return kind != Kind::NotStarted && kind != Kind::NoMakefile; }
    // The exit status as reported with the outcome: -1 when the build was stopped or never ran.
    int reportedStatus() const;
    // The build's last line: "Build finished", "Build failed (exit status 2)", "Build stopped",
    // "Build failed (the shell did not start: why)", "Build not started", "Build not started: there
    // is no main.mak yet. Choose Compile > Build Makefile first."
    QString text() const;

    bool operator==(const BuildOutcome& o) const {
        return kind == o.kind && exitStatus == o.exitStatus && why == o.why && when == o.when;
    }
};

// The build as the window knows it: the lines it printed (the newest KeptLines, with how many
// earlier ones were let go), every diagnostic read from them as they came, the counts, whether it
// runs, and how the last build ended. The Build Output pane shows it; the SIOCons page and Send
// All ask it how the last build went.
class BuildReport : public QObject {
    Q_OBJECT
public:
    // The lines kept: far more than a build of a console program prints, and at most some tens of
    // megabytes however long its lines (cut into pieces of base::LineLimit characters).
    static constexpr int KeptLines = 20000;
    // What the header and the summary say of a build that ran with unsaved changes in the editor.
    static QString unsavedNote();

    explicit BuildReport(QObject* parent = nullptr);

    // A new build: forgets the last one's lines and rows and takes header (command, working
    // directory) as its first lines. unsavedEdits: the editor held changes not on disk, which the
    // build does not see; the header and the summary say so.
    void begin(const QStringList& header, bool unsavedEdits = false);
    // The build's process runs (until end).
    void setRunning();
    // Output of the build: every diagnostic read now, the lines kept up to KeptLines.
    void append(const QStringList& lines);
    // The build is over: its last line is outcome.text().
    void end(const BuildOutcome& outcome);

    bool running() const { return m_running; }
    // The kept lines, oldest first.
    const QStringList& lines() const { return m_lines; }
    // Lines of this build that were let go, oldest first, to keep KeptLines.
    qint64 droppedLines() const { return m_received > KeptLines ? m_received - KeptLines : 0; }
    const QList<Diagnostic>& diagnostics() const { return m_diagnostics; }
    DiagnosticCounts counts() const { return m_counts; }
    // make's first word on why it stopped ("[main.o] Error 1"), which is no row and no count: it
    // follows from the rows, or says what make itself missed.
    std::optional<Diagnostic> makeStop() const { return m_makeStop; }
    bool builtUnsaved() const { return m_unsaved; }
    // The end of the last build that was tried (see BuildOutcome::counts); none before the first.
    std::optional<BuildOutcome> lastOutcome() const { return m_last; }
    // When the last build tried ended without finishing; null when it finished or there was none.
    QDateTime lastFailure() const;
    // One line: how the build stands or ended, make's word on why it stopped, the counts, the lines
    // let go, and unsaved changes it was built with:
    // "Build failed (exit status 2) — make: [main.o] Error 1 — 1 error, 0 warnings, 0 notes";
    // "No build yet" before any.
    QString summary() const;

signals:
    // A new build has begun: views start again from lines() and diagnostics(), its header among them.
    void restarted();
    void runningChanged(bool running);
    // Lines were kept, in order; the oldest kept lines may have gone to keep KeptLines.
    void linesAdded(const QStringList& lines);
    void diagnosticAdded(const kelvane::session::Diagnostic& diagnostic);
    // summary() reads differently.
    void summaryChanged();
    // The build is over; its last line is among the lines already.
    void ended(const kelvane::session::BuildOutcome& outcome);

private:
    void add(const QStringList& lines);

    QStringList m_lines;   // at most KeptLines
    qint64 m_received = 0; // lines of this build, kept or not
    QList<Diagnostic> m_diagnostics;
    DiagnosticCounts m_counts;
    std::optional<Diagnostic> m_makeStop;
    bool m_unsaved = false;
    bool m_begun = false;
    bool m_running = false;
    std::optional<BuildOutcome> m_current; // how this build ended, once it has
    std::optional<BuildOutcome> m_last;
};

} // namespace kelvane::session
