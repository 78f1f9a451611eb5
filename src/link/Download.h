#pragma once

#include "link/BatchPlan.h"

#include <QObject>

class QFile;
#include <cstdint>

namespace kelvane::link {

class MonitorChannel;
class TransferLog;

// Runs the steps of a batch over the monitor channel: a data file, an executable piece by piece
// (ECOFF sections, ELF segments), or go; writes the transfer log's lines and reports progress. A
// step it refuses comes back as the notice to show; a file error throws IoError and a port error
// PortError, and the caller's batch ends with it.
class Download : public QObject {
    Q_OBJECT
public:
    Download(MonitorChannel& channel, TransferLog& log, QObject* parent = nullptr);

    // A new batch of total bytes: nothing of it sent yet.
    void startBatch(qint64 total);
    qint64 batchTotal() const { return m_batchtotal; }
    qint64 batchSent() const { return m_batchsent; }

    // Runs one step; the notice is empty when the step went through. A data file or executable
    // whose blocks the target did not all acknowledge ends with PortError (unacknowledgedText) once
    // sent, after the count's line in the log: what the target holds is not what was sent.
    Notice run(BatchStep step);

    // An executable went through its load, and where it starts: what go starts.
    bool loaddone() const { return m_loaddone; }
    std::uint32_t execaddr() const { return m_execaddr; }

signals:
    // The current file or piece: bytes of it so far, of its size (0 of 1 as it starts); a piece
    // counts by LoadPiece::blockProgress.
    void fileProgress(qint64 done, qint64 total);
    // The batch: bytes sent of all of its steps.
    void batchProgress(qint64 sent, qint64 total);
    // A data file or an executable begins to go out (name as the batch line has it, its size), and
    // is over, however it ended.
    void stepStarted(const QString& name, qint64 size);
    void stepEnded();

private:
    void sendData(const BatchStep& step);
    void checkAcknowledged(const BatchStep& step);
    Notice sendExecutable(BatchStep& step);
    Notice go();
    void sendFrom(QIODevice& source, std::uint32_t address, qint64 size, const QString& path,
                  const LoadPiece* piece = nullptr);
    void sendPiece(QFile& file, const LoadPiece& piece, const QString& path);

    MonitorChannel& m_channel;
    TransferLog& m_log;
    bool m_loaddone = false;
    std::uint32_t m_execaddr = 0;
    qint64 m_batchtotal = 0;
    qint64 m_batchsent = 0;
};

} // namespace kelvane::link
