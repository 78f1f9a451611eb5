#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class QIODevice;

namespace kelvane::link {

class Port;
class TransferLog;

// The boot monitor's command channel over the port: typed commands ended by CR, waits for its
// answers, and the binary write (header, framed 2048-byte blocks, closing CR). The waits pace the
// exchange: each ends on its text or its time limit and the next step follows either way. What
// they found is counted, though: a block whose "Y" never came is a block the target may not hold,
// and MissingInRow of them in a row is a target that has stopped answering, which ends the write.
//
// The bytes a wait takes are kept in rxtext and go to the transfer log, as does what arrives
// between operations.
class MonitorChannel {
public:
    static constexpr int BlockSize = 2048;   // data bytes of a block
    static constexpr int BufferSize = 64000; // iobuf, reserved once
    static constexpr int PromptTicks = 30;   // limit of psxwait
    static constexpr int LogLimit = 50;      // sendmsg empties a log holding more lines
    static constexpr char BreakByte = 0x03;  // Ctrl+C: stops the running program
    static constexpr int BreakTicks = 20;    // how long the monitor's prompt is awaited after it
    // Blocks in a row without their "Y" that end a write as a lost target. One or two can be a "Y"
    // that came late (the next wait finds it) or was garbled on the line; three is over five
    // seconds of silence, and going on would only cost the full wait for every block left.
    static constexpr int MissingInRow = 3;

    // The blocks written since the count was last reset, and those whose "Y" never came.
    struct Acknowledgements {
        int blocks = 0;
        int missing = 0;
        int missingInRow = 0;
    };
    const Acknowledgements& acknowledgements() const { return m_acks; }
    void resetAcknowledgements() { m_acks = {}; }

    MonitorChannel(Port& port, TransferLog& log);

    // Writes text as it is when the port is open, then empties a log of more than 50 lines.
    void sendmsg(const QString& text);
    // What the speed change asks of the link around the channel: the port closed, opened again
    // (with the transfer log), and the new speed taken where the program keeps it.
    struct Relink {
        std::function<void()> close;
        std::function<void()> open;
        std::function<void(int bitsPerSecond)> takeSpeed;
    };
    // The monitor's speed change, the port opened first when closed: at the prompt "baud N" and CR;
    // the port opened again at the old speed, CR, and "RETURN" awaited (the monitor's question); then
    // the port at the new speed and "save" CR, so the monitor keeps it.
    void changeSpeed(int bitsPerSecond, const Relink& relink);
    // Sends the break: a running program stops, and the monitor answers with one line and its
    // prompt. Nothing is sent on a closed port.
    void sendBreak();
    // Sends the break and waits BreakTicks for the prompt; whether it came.
    bool breakAndWait();
    // Waits 30 ticks for text, case ignored, without running events.
    bool psxwait(const QString& text);
    // "bwr" CR, then the 9-byte header of a binary write.
    void sendhead(std::uint32_t address, std::uint32_t count);
    // 0x02, the first length bytes of iobuf, their 8-bit sum, in one write; events run while the
    // line drains and during the sync delay; then waits for "Y". Whether the "Y" came (false on a
    // closed port).
    bool sendblock(int length);
    // How long sendblock waits for its "Y": psxwait's 30 ticks after the frame can have reached the
    // target. An adapter, a pseudo-terminal or a network server takes the frame at once and carries
    // it at the line's speed (10 bits a byte), which at 9600 bit/s is longer than the 30 ticks.
    static int acknowledgementTicks(int frameBytes, int bitsPerSecond);

    // The binary write, and the one block loop of every transfer: header, then a block per 2048
    // bytes read from source (zeros stand in for what it does not hold) until size bytes are sent or
    // the port closes, then CR and the prompt. sent gets the bytes read for each block. A read
    // error throws IoError naming sourceName. Each block sent on an open port is counted in
    // acknowledgements(); MissingInRow blocks in a row without their "Y" throw PortError (the target
    // is lost), with the count's line added to the log first.
    void binarywrite(std::uint32_t address, QIODevice& source, qint64 size, const QString& sourceName,
                     const std::function<void(qint64 got)>& sent = {});
    // The same from bytes in memory; progress gets the data bytes sent so far.
    void binarywrite(std::uint32_t address, const QByteArray& data,
                     const std::function<void(qint64 total)>& progress = {});

    // The reply text: what the waits took since it was last emptied.
    const QString& rxtext() const { return m_rxtext; }
    void clearRx() { m_rxtext.clear(); }

    struct BlockHead {
        std::uint8_t kind = 1;
        std::uint32_t address = 0; // swap32 of the load address
        std::uint32_t count = 0;   // swap32 of the byte count
    };
    const BlockHead& blockhead() const { return m_blockhead; }

    QByteArray& iobuf() { return m_iobuf; }
    Port& port() { return m_port; }

private:
    Port& m_port;
    TransferLog& m_log;
    QString m_rxtext;
    BlockHead m_blockhead;
    QByteArray m_iobuf;
    Acknowledgements m_acks;
};

} // namespace kelvane::link
