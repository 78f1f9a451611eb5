/*
 * Builds the monitor's exchanges from the port's primitives. sendmsg writes and flushes text;
 * psxwait and the block wait read answers through Port::waitText. binarywrite drives sendhead,
 * then one sendblock per 2048 bytes staged in iobuf, counting acknowledgements in m_acks. Each
 * multi-step operation holds a Port::Scope, so bytes arriving between its steps are left to the
 * waits. The constructor routes what the waits take into rxtext and the log, and what arrives
 * between operations into the log.
 */
#include "link/MonitorChannel.h"

#include "base/Fields.h"
#include "base/LineSettings.h"
#include "base/TextFile.h"
#include "link/Port.h"
#include "link/PortError.h"
#include "link/TransferLog.h"

#include <QBuffer>
#include <QFileDevice>

#include <algorithm>
#include <cstring>

namespace kelvane::link {

namespace {
// The four bytes of a value as they lie in little-endian memory.
void memoryOrder(std::uint32_t value, char out[4]) {
    for (int i = 0; i < 4; ++i)
        out[i] = char((value >> (8 * i)) & 0xFF);
}
} // namespace

MonitorChannel::MonitorChannel(Port& port, TransferLog& log)
    : m_port(port), m_log(log), m_iobuf(BufferSize, '\0') {
    // The uchar conversion keeps bytes over 0x7F as their Latin-1 characters rather than negative
    // values.
    QObject::connect(&m_port, &Port::waitChar, &m_log, [this](char byte) { m_rxtext += QChar(uchar(byte)); });
    QObject::connect(&m_port, &Port::waitTook, &m_log, &TransferLog::received);
    QObject::connect(&m_port, &Port::received, &m_log, &TransferLog::received);
}

void MonitorChannel::sendmsg(const QString& text) {
    m_port.checkLink();
    if (!m_port.isOpen()) return;
    m_port.write(text.toLatin1());
    m_port.flush();
    if (m_log.lineCount() > LogLimit) m_log.clear();
}

// No wait's result is checked: each step follows after its text or after its limit alike. The
// second open is still at the old speed; only takeSpeed before the third open changes it.
void MonitorChannel::changeSpeed(int bitsPerSecond, const Relink& relink) {
    Port::Scope scope(m_port);
    if (!m_port.isOpen()) relink.open();
    // rxtext is emptied before each CR, so it holds only what answers that step.
    m_rxtext.clear();
    sendmsg(QStringLiteral("\r"));
    psxwait(QStringLiteral(">>"));
    sendmsg(QStringLiteral("baud ") + kelvane::base::lineSpeedText(bitsPerSecond));
    m_rxtext.clear();
    sendmsg(QStringLiteral("\r"));
    relink.close();
    relink.open();
    m_rxtext.clear();
    sendmsg(QStringLiteral("\r"));
    psxwait(QStringLiteral("RETURN"));
    relink.close();
    relink.takeSpeed(bitsPerSecond);
    relink.open();
    m_rxtext.clear();
    sendmsg(QStringLiteral("save\r"));
}

void MonitorChannel::sendBreak() {
    m_port.checkLink();
    if (!m_port.isOpen()) return;
    m_port.write(QByteArray(1, BreakByte));
    m_port.flush();
}

bool MonitorChannel::breakAndWait() {
    sendBreak();
    return m_port.isOpen() && m_port.waitText(QByteArrayLiteral(">>"), BreakTicks, false, true);
}

bool MonitorChannel::psxwait(const QString& text) {
    return m_port.waitText(text.toLatin1(), PromptTicks, false, true);
}

void MonitorChannel::sendhead(std::uint32_t address, std::uint32_t count) {
    m_port.checkLink();
    if (!m_port.isOpen()) return;
    Port::Scope scope(m_port);
    m_rxtext.clear();
    sendmsg(QStringLiteral("bwr\r"));
    m_port.syncDelay();
    psxwait(QStringLiteral("binary"));
    m_blockhead.kind = 1;
    m_blockhead.address = kelvane::base::swap32(address);
    m_blockhead.count = kelvane::base::swap32(count);
    // The kind byte, then each swapped field low byte first through memoryOrder: 1 + 4 + 4 = 9
    // bytes.
    char bytes[9];
    bytes[0] = char(m_blockhead.kind);
    memoryOrder(m_blockhead.address, bytes + 1);
    memoryOrder(m_blockhead.count, bytes + 5);
    m_port.write(bytes, sizeof bytes);
    m_port.flush();
    m_port.syncDelay();
}

bool MonitorChannel::sendblock(int length) {
    m_port.checkLink();
    if (!m_port.isOpen()) return false;
    Port::Scope scope(m_port);
    m_rxtext.clear();
    // The clamp keeps a negative or oversized length from reading outside iobuf: a negative length
    // sends an empty frame, and anything over BufferSize sends BufferSize bytes.
    length = std::clamp(length, 0, int(m_iobuf.size()));
    QByteArray frame;
    frame.reserve(length + 2);
    frame.append('\x02');
    // The checksum covers the data bytes only, not the 0x02, kept to 8 bits. For example, data
    // 0xFF 0x02 gives 0x01.
    std::uint8_t sum = 0;
    for (int i = 0; i < length; ++i)
        sum = std::uint8_t(sum + std::uint8_t(m_iobuf.at(i)));
    frame.append(m_iobuf.constData(), length);
    frame.append(char(sum));
    m_port.write(frame);
    m_port.flush();
    // The sync delay runs first, then the write queue is drained empty. This means the "Y" limit
    // starts about when the frame has left the computer.
    m_port.syncAndDrain();
    return m_port.waitText(QByteArrayLiteral("Y"), acknowledgementTicks(int(frame.size()), m_port.baudRate()),
                           false, true);
}

int MonitorChannel::acknowledgementTicks(int frameBytes, int bitsPerSecond) {
    // A speed of zero or below gets just PromptTicks, which avoids the division.
    if (bitsPerSecond <= 0) return PromptTicks;
    // Wire time is rounded up to whole milliseconds at 10 bits a byte, then up to whole ticks. A
    // 2050-byte frame at 9600 bit/s takes ceil(20,500,000 / 9600) = 2136 ms, which is added to
    // PromptTicks as ceil(2136 / TickMs) ticks.
    const qint64 wireMs = (qint64(frameBytes) * 10 * 1000 + bitsPerSecond - 1) / bitsPerSecond;
    return PromptTicks + int((wireMs + Port::TickMs - 1) / Port::TickMs);
}

void MonitorChannel::binarywrite(std::uint32_t address, QIODevice& source, qint64 size,
                                 const QString& sourceName, const std::function<void(qint64)>& sent) {
    Port::Scope scope(m_port);
    sendhead(address, std::uint32_t(size));
    // left drops by BlockSize per block even when a read is shorter. A port that closes ends the
    // loop before the next block.
    for (qint64 left = size; left > 0 && m_port.isOpen(); left -= BlockSize) {
        // Clearing the block first gives zeros for whatever a short or empty read leaves. Every
        // block goes out BlockSize long, so size 5000 sends three blocks, 6144 bytes, the last
        // 1144 of them zeros.
        std::memset(m_iobuf.data(), 0, BlockSize);
        const qint64 got = source.read(m_iobuf.data(), std::min<qint64>(left, BlockSize));
        // The error text comes from the file when source is a QFileDevice, and is a plain read
        // error otherwise.
        if (got < 0) {
            const auto* file = qobject_cast<const QFileDevice*>(&source);
            throw kelvane::base::IoError(
                kelvane::base::ioErrorText(file ? file->error() : QFileDevice::ReadError), sourceName);
        }
        const bool acknowledged = sendblock(BlockSize);
        // sent gets the bytes actually read, not the BlockSize bytes put on the line.
        if (sent) sent(got);
        // A wait that ran on a port closed meanwhile (Force Disconnect) says nothing of the target.
        if (!m_port.isOpen()) break;
        ++m_acks.blocks;
        if (acknowledged) {
            m_acks.missingInRow = 0;
            continue;
        }
        ++m_acks.missing;
        // Any acknowledged block resets missingInRow, so only consecutive misses end the write.
        // The totals run on across writes until resetAcknowledgements.
        if (++m_acks.missingInRow >= MissingInRow) {
            m_log.addLine(unacknowledgedLine(m_acks.missing, m_acks.blocks));
            throw PortError(
                targetLostText(m_port.label(), m_acks.missingInRow, m_acks.missing, m_acks.blocks));
        }
    }
    // This runs after the loop ends for any reason, a closed port included, where sendmsg writes
    // nothing.
    m_rxtext.clear();
    sendmsg(QStringLiteral("\r"));
    psxwait(QStringLiteral(">>"));
}

void MonitorChannel::binarywrite(std::uint32_t address, const QByteArray& data,
                                 const std::function<void(qint64)>& progress) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    qint64 total = 0;
    // Each block's bytes read are added up, so progress sees a running total: 5000 bytes report
    // 2048, 4096, then 5000.
    binarywrite(address, buffer, data.size(), QStringLiteral("memory"), [&](qint64 got) {
        total += got;
        if (progress) progress(total);
    });
}

} // namespace kelvane::link
