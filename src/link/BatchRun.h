#pragma once

#include "link/BatchPlan.h"

#include <QElapsedTimer>
#include <QMetaType>
#include <QObject>

namespace kelvane::link {

class Download;

// How far the file of the step being sent is: its name as the batch line has it, its size, the
// bytes of it sent so far and the seconds since it began.
struct StepProgress {
    QString name;
    qint64 size = 0;
    qint64 done = 0;
    double seconds = 0;
};

// Runs a batch plan's steps over the downloads, one after the other, and says how it goes: each
// step as it starts and ends, the file going out block by block, the batch's end. The window's Send
// Files commands, the console program and the link's state line all follow the same run.
//
// A step that is refused comes out of refused (and of run's result); a file error throws IoError and
// a port error PortError, which end the batch.
class BatchRun : public QObject {
    Q_OBJECT
public:
    struct Rules {
        bool skipGo = false;        // Send All: the go lines stay for Send All and Run
        bool stopAtRefusal = false; // the console program ends at the first refused line
    };

    explicit BatchRun(Download& download, QObject* parent = nullptr);

    // Runs the plan's steps in order; the first refusal, empty when none was refused.
    Notice run(const BatchPlan& plan, Rules rules);
    // Ends the running batch once the step being sent is over.
    void stop() { m_stopped = true; }
    bool running() const { return m_running; }

signals:
    // A step is about to run (go and refused lines too).
    void stepStarted(const kelvane::link::BatchStep& step);
    // The step's file going out: once as it starts, again after every block.
    void fileProgress(const kelvane::link::StepProgress& progress);
    // The step's file is over, however it ended.
    void fileEnded();
    // The gauges: the file or executable piece going out (0 of 1 as it starts), and the batch.
    void pieceProgress(qint64 done, qint64 total);
    void batchProgress(qint64 sent, qint64 total);
    // A step ran through (refusal empty when it was sent), with its file's last progress.
    void stepEnded(const kelvane::link::BatchStep& step, const kelvane::link::StepProgress& progress,
                   const kelvane::link::Notice& refusal);
    // A step not sent, and why.
    void refused(const kelvane::link::Notice& notice);
    // The batch is over, however it ended.
    void finished();

private:
    Download& m_download;
    StepProgress m_file;
    qint64 m_fileStart = 0;
    QElapsedTimer m_clock;
    bool m_running = false;
    bool m_stopped = false;
};

} // namespace kelvane::link

Q_DECLARE_METATYPE(kelvane::link::StepProgress)
