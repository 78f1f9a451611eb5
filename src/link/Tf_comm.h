#pragma once

#include "PortError.h"
#include "TransferLog.h"

#include <QByteArray>
#include <QSerialPort>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

class QFile;
class QPlainTextEdit;
class QProgressBar;
class QTimer;

namespace kelvane::common {
class Desk;
struct Workspace;
}

namespace kelvane::link {

// The link object "f_comm": a window that is never shown and owns the serial port "sioport", the
// sync timer "Timer1" and the monitor protocol spoken over them.
//
// Received bytes stay in the port's input queue until something takes them: a text wait takes
// them one by one (each goes to rxtext and the log); between operations they go to the log as soon
// as the event loop runs; while a TransferScope is held only the waits take them.
//
// Operations that fail throw PortError. setcom and setbaud, which the main window calls on
// activation, and the loss of the link while nothing runs, report through portFailed instead.
class Tf_comm : public QWidget {
    Q_OBJECT
public:
    static constexpr int QueueSize = 4096; // input and output queue of the port
    static constexpr int BlockSize = 2048; // data bytes of a block
    static constexpr int PromptTicks = 30; // limit of psxwait
    static constexpr int TickMs = 55;
    static constexpr int MaxTicks = 39045157; // ticks in the counter's 2^31 milliseconds
    static constexpr int LogLimit = 50;       // sendmsg empties a log holding more lines
    static constexpr int DefaultStallMs = 10000;

    // The speeds of the speed lists, by position.
    static int speedAt(int position);

    explicit Tf_comm(QWidget* parent = nullptr);
    ~Tf_comm() override;

    // Where "ports.dat" lies; the program's own directory until set.
    void setProgramDir(const QString& dir);
    // The workspace whose iobuf the blocks are taken from; a buffer of the link's own until set.
    void setWorkspace(kelvane::common::Workspace* ws);

    // Port number := position + 1; an open port is closed and opened again on the new number.
    // During a transfer the open port is left alone until the transfer has ended.
    void setcom(int position);
    // Speed := the rate at position 0..6; any other position keeps the speed. Takes effect at once
    // on an open port, or once a running transfer has ended.
    void setbaud(int position);
    // Opens the port (8N1, no flow control, DTR and RTS raised) and makes log the transfer log. An
    // open port stays as it is and only the log changes; a failed open keeps the old log.
    void openport(QPlainTextEdit* log);
    // Closes the port once the output queued so far has gone out.
    void closecom();
    bool isOpen() const;

    int comPort() const { return m_comPort; }
    int baudRate() const { return m_baudRate; }
    // The device of the current port number, from "ports.dat".
    QString device() const;

    // Queue bytes for sending. A full output queue is waited on (the window stays live); a port
    // that takes nothing for the stall limit ends it. Throws on a closed port.
    void writeByte(std::uint8_t byte);
    void writeText(const QByteArray& text);

    // Takes received bytes until text is found (true) or ticks of 55 ms have passed (false). A byte
    // matching the next character advances; a mismatch restarts at 1 when it equals the first
    // character, else at 0, so "aab" is missed in "aaab". Bytes after the match stay queued.
    bool waitText(const QByteArray& text, int ticks, bool pump, bool ignorecase);
    // Runs events until Timer1 fires; an interval of 0 runs one pass of events.
    void syncDelay();

    // Writes text as it is when the port is open, then empties a log of more than 50 lines.
    void sendmsg(const QString& text);
    // Waits 30 ticks for text, case ignored, without running events.
    bool psxwait(const QString& text);
    // "bwr" CR, then the 9-byte header of a binary write.
    void sendhead(std::uint32_t address, std::uint32_t count);
    // 0x02, the first length bytes of iobuf, their 8-bit sum; then waits for "Y".
    void sendblock(int length);
    // A whole binary write: header, one block per 2048 bytes (the last padded with zeros), CR and
    // the prompt. Stops sending blocks once the port is closed. progress gets the data bytes sent.
    void binarywrite(std::uint32_t address, const QByteArray& data,
                     const std::function<void(qint64)>& progress = {});

    // Executes one batch line ("dload@file@address", "load@file" or "go") with file names taken
    // relative to directory ("\" separators and any case accepted). A line it refuses shows a
    // message box through the desk and returns; a file error throws IoError, a port error
    // PortError, and the caller's batch ends with it.
    void sendfile(const QString& line, const QString& directory);
    // The bytes that loading the executable at path transfers; 0 when it is not one. Reads the
    // header into exehead; throws IoError when the file cannot be read.
    qint64 getexe(const QString& path);
    // Where sendfile shows its message boxes and moves its gauges.
    void setDesk(kelvane::common::Desk* desk) { m_desk = desk; }
    void setGauges(QProgressBar* currentFile, QProgressBar* allFiles);

    // The transfer log handed over by openport, and the program's own lines in it.
    QPlainTextEdit* log() const { return m_log.view(); }
    void addlog(const QString& line);
    void clearlog();

    QByteArray& iobuf();

    // Whether an operation of the link is running and waiting on events: what runs meanwhile (a
    // button, a menu command) must not write to the port, or its bytes land inside the transfer.
    bool transferRunning() const { return m_pumping > 0; }
    // Throws PortError saying a transfer is running when one is; writes refuse the same way.
    void refuseDuringTransfer() const;

    // How long a port may take no data before a write gives up.
    void setStallLimit(int ms) { m_stallMs = ms; }

    // While held, received bytes are left to the waits.
    class TransferScope {
    public:
        explicit TransferScope(Tf_comm& comm);
        ~TransferScope();
        TransferScope(const TransferScope&) = delete;
        TransferScope& operator=(const TransferScope&) = delete;

    private:
        Tf_comm& m_comm;
    };

    struct BlockHead {
        std::uint8_t kind = 1;
        std::uint32_t address = 0; // swap32 of the load address
        std::uint32_t count = 0;   // swap32 of the byte count
    };

    QSerialPort* sioport = nullptr;
    QTimer* Timer1 = nullptr;
    QString rxtext;
    bool syncflag = false;
    BlockHead blockhead;
    QByteArray exehead;            // the 516-byte header record read last by getexe
    bool loaddone = false;         // an executable went through its load
    std::uint32_t execaddr = 0;    // entry address of the executable loaded last
    QProgressBar* cfile = nullptr; // "Current File"
    QProgressBar* afile = nullptr; // "All Files"

public slots:
    void Timer1Timer();
    // Each byte a text wait takes: kept in rxtext and the log.
    void sioportWaitChar(char byte);

signals:
    // A port failure outside a running operation, in plain words.
    void portFailed(const QString& message);
    void syncReached(QPrivateSignal);

private:
    void drainReceived();
    void portErrorOccurred(QSerialPort::SerialPortError error);
    void takeLoss();
    void checkLink();
    QString closeLostPort();
    void waitForRoom(qint64 bytes);
    void waitForBytes(int ms, bool pump);
    void flushWaitLog();
    void writeRaw(const char* data, qint64 size);

    // Runs events in the middle of an operation; see transferRunning.
    class Pumping;
    void applyDeferred();
    // Sets the speed of the open port to baudRate(); a refusal goes to portFailed.
    void applyRate();

    void setGauge(QProgressBar* gauge, qint64 done, qint64 total);
    void sendFromFile(QFile& file, std::uint32_t address, qint64 size, const QString& path);

    QString m_programDir;
    kelvane::common::Workspace* m_ws = nullptr;
    kelvane::common::Desk* m_desk = nullptr;
    qint64 m_batchtotal = 0; // used while no workspace is set
    qint64 m_batchsent = 0;
    QByteArray m_iobuf;
    int m_comPort = 0;
    int m_baudRate = 115200;
    QString m_openDevice;
    TransferLog m_log;
    QByteArray m_waitLog;
    int m_busy = 0;
    int m_pumping = 0;
    bool m_reopenDeferred = false;
    bool m_speedDeferred = false;
    int m_stallMs = DefaultStallMs;
    bool m_closing = false;
    bool m_lost = false;
    QString m_pendingLoss;
};

} // namespace kelvane::link
