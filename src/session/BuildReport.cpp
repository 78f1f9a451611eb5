/*
 * Records how a build ended and what it printed. BuildOutcome's factories fix the kind, exit
 * status and reason, and its text and reportedStatus read them. BuildReport needs begin before
 * append and end: begin resets every count and the kept lines, and append runs each line through
 * the diagnostic parser before it is kept. end appends the outcome's line and keeps the outcome as
 * the last build only when a build was tried.
 */
#include "session/BuildReport.h"

namespace kelvane::session {

BuildOutcome BuildOutcome::ofRun(int exitStatus, bool stopped, const QDateTime& when) {
    BuildOutcome o;
    // Stopped wins over any exit status: a stopped run reports -1.
    o.kind = stopped ? Kind::Stopped : exitStatus == 0 ? Kind::Finished : Kind::Failed;
    o.exitStatus = stopped ? -1 : exitStatus;
    o.when = when;
    return o;
}

BuildOutcome BuildOutcome::shellFailed(const QString& why, const QDateTime& when) {
    BuildOutcome o;
    o.kind = Kind::ShellFailed;
    o.exitStatus = -1;
    o.why = why;
    o.when = when;
    return o;
}

BuildOutcome BuildOutcome::notStarted(const QDateTime& when) {
    BuildOutcome o;
    o.kind = Kind::NotStarted;
    o.exitStatus = -1;
    o.when = when;
    return o;
}

BuildOutcome BuildOutcome::noMakefile(const QString& makefile, const QDateTime& when) {
    BuildOutcome o;
    o.kind = Kind::NoMakefile;
    o.exitStatus = -1;
    o.why = makefile;
    o.when = when;
    return o;
}

// Only Finished and Failed report their status; every other kind reports -1.
int BuildOutcome::reportedStatus() const {
    switch (kind) {
    case Kind::Finished:
    case Kind::Failed:
        return exitStatus;
    case Kind::Stopped:
    case Kind::ShellFailed:
    case Kind::NotStarted:
    case Kind::NoMakefile:
        break;
    }
    return -1;
}

QString BuildOutcome::text() const {
    switch (kind) {
    case Kind::Finished:
        return QStringLiteral("Build finished");
    case Kind::Failed:
        return QStringLiteral("Build failed (exit status %1)").arg(exitStatus);
    case Kind::Stopped:
        return QStringLiteral("Build stopped");
    case Kind::ShellFailed:
        return QStringLiteral("Build failed (the shell did not start: %1)").arg(why);
    case Kind::NotStarted:
        return QStringLiteral("Build not started");
    case Kind::NoMakefile:
        return QStringLiteral("Build not started: there is no %1 yet. Choose Compile > Build Makefile first.")
            .arg(why);
    }
    return QString();
}

BuildReport::BuildReport(QObject* parent) : QObject(parent) {}

QString BuildReport::unsavedNote() {
    return tr("built with unsaved changes in the editor");
}

void BuildReport::begin(const QStringList& header, bool unsavedEdits) {
    m_lines.clear();
    m_received = 0;
    m_diagnostics.clear();
    m_counts = {};
    // make's stop line is taken again from the new build's first one.
    m_makeStop.reset();
    m_unsaved = unsavedEdits;
    m_begun = true;
    m_current.reset();
    // A begin during a running build ends its running state first.
    if (m_running) {
        m_running = false;
        emit runningChanged(false);
    }
    // The header is read like any output, then restarted tells views to read lines() and
    // diagnostics() anew.
    add(header);
    if (unsavedEdits)
        add({tr("Built with unsaved changes in the editor: make reads the files as they are on disk.")});
    emit restarted();
    emit summaryChanged();
}

void BuildReport::setRunning() {
    if (m_running) return;
    m_running = true;
    emit runningChanged(true);
}

void BuildReport::append(const QStringList& lines) {
    // The summary changes only with a new diagnostic, the first make stop, or lines let go, since
    // the dropped count then grows.
    const qsizetype rows = m_diagnostics.size();
    const bool stopped = m_makeStop.has_value();
    add(lines);
    if (m_diagnostics.size() > rows || m_makeStop.has_value() != stopped || m_received > KeptLines)
        emit summaryChanged();
    emit linesAdded(lines);
}

void BuildReport::add(const QStringList& lines) {
    // Read as the lines come, so that every diagnostic becomes its row even when its line is let
    // go before anybody shows it; the build's reads hand over one pipe's worth at a time.
    for (const QString& line : lines) {
        if (const auto d = parseDiagnostic(line)) {
            m_diagnostics.append(*d);
            m_counts.add(d->kind);
            emit diagnosticAdded(*d);
        } else if (!m_makeStop && line.contains(QLatin1String("*** "))) {
            // The first is nearest the cause: a sub-make's before the make that ran it.
            m_makeStop = parseMakeStop(line);
        }
    }
    // Counts every line, kept or not, for droppedLines.
    m_received += lines.size();
    // A batch as long as the limit replaces every kept line: 25000 lines keep their last 20000.
    if (lines.size() >= KeptLines) {
        m_lines = lines.mid(lines.size() - KeptLines);
    } else {
        m_lines += lines;
        // QList lets go of its front without moving the rest.
        if (m_lines.size() > KeptLines) m_lines.remove(0, m_lines.size() - KeptLines);
    }
}

void BuildReport::end(const BuildOutcome& outcome) {
    m_current = outcome;
    // A build not tried leaves the last tried one in m_last.
    if (outcome.counts()) m_last = outcome;
    // The outcome line goes through append, so it is kept, counted and shown before ended is
    // emitted.
    append({outcome.text()});
    if (m_running) {
        m_running = false;
        emit runningChanged(false);
    }
    emit ended(outcome);
    emit summaryChanged();
}

QDateTime BuildReport::lastFailure() const {
    // Null also when no build was tried.
    return m_last && !m_last->finished() ? m_last->when : QDateTime();
}

QString BuildReport::summary() const {
    if (!m_begun) return tr("No build yet");
    // Between begin and end the summary opens with "Build running".
    QString text = m_current ? m_current->text() : tr("Build running");
    if (m_makeStop) text += tr(" — make: %1").arg(diagnosticText(*m_makeStop));
    // A build that never started has nothing to count.
    if (!m_current || m_current->counts()) text += QStringLiteral(" — ") + m_counts.text();
    // Lines were dropped only once more than KeptLines came in.
    if (const qint64 dropped = droppedLines(); dropped > 0)
        text +=
            tr(" — the first %1 lines of output were not kept, only the last %2").arg(dropped).arg(KeptLines);
    if (m_unsaved) text += QStringLiteral(" — ") + unsavedNote();
    return text;
}

} // namespace kelvane::session
