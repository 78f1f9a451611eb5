#include "link/Download.h"

#include "base/TextFile.h"
#include "link/MonitorChannel.h"
#include "link/Port.h"
#include "link/PortError.h"
#include "link/TransferLog.h"

#include <QBuffer>
#include <QFile>

namespace kelvane::link {

using kelvane::base::IoError;
using kelvane::base::openForReading;

namespace {
QString hex8(std::uint32_t value) {
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}
} // namespace

Download::Download(MonitorChannel& channel, TransferLog& log, QObject* parent)
    : QObject(parent), m_channel(channel), m_log(log) {}

void Download::startBatch(qint64 total) {
    m_batchtotal = total;
    m_batchsent = 0;
}

Notice Download::run(BatchStep step) {
    const bool sends = step.kind == BatchStep::Kind::DataFile || step.kind == BatchStep::Kind::Executable;
    // Measuring may refuse a data file that would end outside the console's memory.
    if (sends) step.measure();
    if (!step.refusal.isEmpty()) return step.refusal;
    // Until the step has ended, what the target sends is left to the waits.
    Port::Scope scope(m_channel.port());
    struct Ended {
        Download* d;
        bool sends;
        ~Ended() {
            if (sends) emit d->stepEnded();
        }
    } ended{this, sends};
    if (sends) {
        m_channel.resetAcknowledgements();
        emit stepStarted(step.fields.file, step.size);
    }
    switch (step.kind) {
    case BatchStep::Kind::DataFile:
        sendData(step);
        checkAcknowledged(step);
        return {};
    case BatchStep::Kind::Executable: {
        Notice notice = sendExecutable(step);
        if (notice.isEmpty()) checkAcknowledged(step);
        return notice;
    }
    case BatchStep::Kind::Go:
        return go();
    case BatchStep::Kind::Unknown:
        break;
    }
    return step.refusal;
}

// Blocks of 2048 bytes from the source's current position until size bytes are sent, the source
// ends early (zeros stand in for the rest) or the port closes. A data file counts the bytes read,
// a piece of an executable by its blockProgress.
void Download::sendFrom(QIODevice& source, std::uint32_t address, qint64 size, const QString& path,
                        const LoadPiece* piece) {
    emit fileProgress(0, 1);
    qint64 sent = 0;
    qint64 blockStart = 0;
    m_channel.binarywrite(address, source, size, path, [&](qint64 got) {
        const qint64 counted = piece ? piece->blockProgress(blockStart, got) : got;
        blockStart += MonitorChannel::BlockSize;
        sent += counted;
        m_batchsent += counted;
        emit fileProgress(sent, size);
        emit batchProgress(m_batchsent, m_batchtotal);
    });
}

void Download::sendPiece(QFile& file, const LoadPiece& piece, const QString& path) {
    if (!piece.parts.isEmpty()) {
        // Segments joined into one write: their bytes put together, zeros between and after them.
        QByteArray bytes(qsizetype(piece.memorySize), '\0');
        for (const LoadPiece::Part& part : piece.parts) {
            if (!file.seek(part.fileOffset)) throw IoError(QStringLiteral("Read beyond end of file"), path);
            const QByteArray got = file.read(part.fileSize);
            if (file.error() != QFileDevice::NoError)
                throw IoError(kelvane::base::ioErrorText(file.error()), path);
            bytes.replace(qsizetype(part.at), got.size(), got);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        sendFrom(buffer, piece.address, piece.memorySize, path, &piece);
        return;
    }
    if (!file.seek(piece.fileOffset)) throw IoError(QStringLiteral("Read beyond end of file"), path);
    if (piece.fileSize >= piece.memorySize) {
        sendFrom(file, piece.address, piece.memorySize, path, &piece);
        return;
    }
    // A segment with a .bss tail: the block loop sends zeros past what the source holds, so it
    // reads the file bytes alone (no more than the console's memory: Executable::read saw to it).
    QByteArray bytes = file.read(piece.fileSize);
    if (file.error() != QFileDevice::NoError) throw IoError(kelvane::base::ioErrorText(file.error()), path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    sendFrom(buffer, piece.address, piece.memorySize, path, &piece);
}

void Download::checkAcknowledged(const BatchStep& step) {
    const MonitorChannel::Acknowledgements& acks = m_channel.acknowledgements();
    if (acks.missing == 0) return;
    m_log.addLine(unacknowledgedLine(acks.missing, acks.blocks));
    throw PortError(
        unacknowledgedText(m_channel.port().label(), step.fields.file, acks.missing, acks.blocks));
}

void Download::sendData(const BatchStep& step) {
    QFile file(step.path);
    openForReading(file);
    const qint64 size = file.size();
    m_log.addLine(QStringLiteral("Sending file : ") + step.fields.file + QStringLiteral("\t\tSize : ") +
                  QString::number(size));
    // The reply that the closing wait takes is already in the log, through the receive path.
    sendFrom(file, step.address, size, file.fileName());
}

Notice Download::sendExecutable(BatchStep& step) {
    step.measure();
    const ExeHeader& header = step.exe.header;
    if (step.size == 0)
        return {step.fields.file + QStringLiteral(" is not a valid PSX file.\n\n") +
                    QString::number(header.magic) + QStringLiteral(" = 354"),
                QStringLiteral("Executable Error"), Notice::Exclamation};
    QFile file(step.path);
    openForReading(file);
    m_execaddr = step.exe.entry;
    for (const LoadPiece& piece : step.exe.pieces) {
        for (const QString& line : step.exe.sendingLines(piece))
            m_log.addLine(line);
        sendPiece(file, piece, step.path);
    }
    m_loaddone = true;
    return {};
}

Notice Download::go() {
    if (!m_loaddone)
        return {
            QStringLiteral("No LOAD command was issued...\n\nYou must select a file to LOAD as the PS EXE"),
            QStringLiteral("No Load Done"), Notice::Exclamation};
    m_channel.clearRx();
    m_channel.sendmsg(QStringLiteral("sr epc ") + hex8(m_execaddr) + QStringLiteral("\r"));
    m_channel.psxwait(QStringLiteral(">>"));
    m_channel.clearRx();
    m_channel.sendmsg(QStringLiteral("go\r"));
    m_log.addLine(QStringLiteral("Waiting for Program to Finish"));
    m_log.addLine(QStringLiteral("Force Disconnect to Break Loop"));
    m_channel.psxwait(QStringLiteral(">>"));
    // The wait already logged what it took; after emptying, the program's output shows once.
    m_log.clear();
    m_log.received(m_channel.rxtext().toLatin1());
    return {};
}

} // namespace kelvane::link
