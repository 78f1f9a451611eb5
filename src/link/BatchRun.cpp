/*
 * Drives a batch plan through Download one step at a time. It turns Download's signals into
 * per-file progress, timing each file from its stepStarted to its stepEnded.
 */
#include "link/BatchRun.h"

#include "link/Download.h"

namespace kelvane::link {

BatchRun::BatchRun(Download& download, QObject* parent) : QObject(parent), m_download(download) {
    connect(&m_download, &Download::stepStarted, this, [this](const QString& name, qint64 size) {
        m_file = {name, size, 0, 0};
        // A file's bytes are the batch count minus its value when the file started.
        m_fileStart = m_download.batchSent();
        m_clock.start();
        emit fileProgress(m_file);
    });
    connect(&m_download, &Download::fileProgress, this, &BatchRun::pieceProgress);
    connect(&m_download, &Download::batchProgress, this, &BatchRun::batchProgress);
    connect(&m_download, &Download::batchProgress, this, [this](qint64 sent, qint64) {
        // An invalid clock means no file is going out, as before the first stepStarted or after a
        // stepEnded.
        if (!m_clock.isValid()) return;
        m_file.done = sent - m_fileStart;
        m_file.seconds = double(m_clock.elapsed()) / 1000.0;
        emit fileProgress(m_file);
    });
    connect(&m_download, &Download::stepEnded, this, [this] {
        m_file.seconds = double(m_clock.elapsed()) / 1000.0;
        m_clock.invalidate();
        emit fileEnded();
    });
}

Notice BatchRun::run(const BatchPlan& plan, Rules rules) {
    // However the batch ends (a thrown port or file error included), its end is said.
    struct Finish {
        BatchRun* run;
        ~Finish() {
            run->m_running = false;
            emit run->finished();
        }
    } finish{this};
    m_running = true;
    // Cleared so that a stop asked for during an earlier batch does not end this one.
    m_stopped = false;
    m_download.startBatch(plan.total);
    Notice first;
    for (const BatchStep& step : plan.steps) {
        if (m_stopped) break;
        if (rules.skipGo && step.kind == BatchStep::Kind::Go) continue;
        // Cleared so that a go or refused step, which starts no file in Download, reports empty
        // progress.
        m_file = {};
        emit stepStarted(step);
        const Notice notice = m_download.run(step);
        if (!notice.isEmpty()) {
            emit refused(notice);
            if (first.isEmpty()) first = notice;
        }
        emit stepEnded(step, m_file, notice);
        // Checked after stepEnded, so the refused step is still reported in full.
        if (!notice.isEmpty() && rules.stopAtRefusal) break;
    }
    return first;
}

} // namespace kelvane::link
