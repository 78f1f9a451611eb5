/*
 * A single loop waits in ppoll on the line, the listening socket and the control input, with a
 * timeout at the earliest moment something falls due. Bytes read from the line are stamped with
 * the time they would finish arriving at the monitor's rate and wait in m_rx until deliverDue
 * hands them to the Monitor. schedule then turns the monitor's actions into timed entries in m_tx,
 * and sendDue writes them when due. A Rate entry takes effect only once every byte queued before
 * it has gone out. The running program gets a slice only while fewer than kOutputRoom entries wait
 * to be sent, and the fault options and control commands are handled along the way.
 */
#include "Simulator.h"

#include "PtyLine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <unistd.h>

namespace yarozesim {

namespace {

// Set by requestStop and tested by run before each wait; volatile sig_atomic_t is the type a
// signal handler may write.
volatile std::sig_atomic_t g_stop = 0;

// Bytes of a program's output that may wait for the line before the program waits too, as it does
// on the console when its serial port is busy; few, so that the answer to a break is not far behind.
constexpr std::size_t kOutputRoom = 256;

// Each byte becomes two lowercase digits, high nibble first: a byte of 0x1F gives "1f".
std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Either case is accepted: "4a5B" gives the bytes 0x4A and 0x5B. An odd length or a non-hex
// character fails, and bytes may then hold the pairs decoded before it.
bool fromHex(const std::string& text, std::string* bytes) {
    if (text.size() % 2) return false;
    auto nibble = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    bytes->clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        *bytes += char(hi * 16 + lo);
    }
    return true;
}

} // namespace

// m_scheduleRate starts at the monitor's rate, so output queued before any Rate action is paced at
// it.
Simulator::Simulator(const Options& options, Line& line, Bus& bus, Monitor& monitor)
    : m_options(options), m_line(line), m_bus(bus), m_monitor(monitor), m_scheduleRate(monitor.rate()),
      m_slices(options.cpuMhz) {}

void Simulator::requestStop() {
    g_stop = 1;
}

Micros Simulator::now() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void Simulator::say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Judges by m_lastPcRate, which never takes the closed-port rate, so bytes read after the PC
// closed its port count as sent at its earlier speed. A line without a speed, such as TCP, always
// agrees.
bool Simulator::pcSentAtOurSpeed() {
    if (!m_line.hasSpeed()) return true;
    const int rate = m_line.pcRate();
    if (rate != PtyLine::ClosedRate) m_lastPcRate = rate;
    return m_lastPcRate == m_monitor.rate();
}

// Unlike pcSentAtOurSpeed this compares the rate read now, so while the port is closed output is
// heard only if the monitor's rate is itself ClosedRate.
bool Simulator::pcHearsOurSpeed() {
    if (!m_line.hasSpeed()) return true;
    const int rate = m_line.pcRate();
    if (rate != PtyLine::ClosedRate) m_lastPcRate = rate;
    return rate == m_monitor.rate();
}

int Simulator::run() {
    say("device " + m_line.device());
    if (!m_options.link.empty()) say("link " + m_options.link);
    say("rate " + std::to_string(m_monitor.rate()));
    // The stop signals are let through only while waiting, so none can slip in between the test
    // of the flag and the wait.
    sigset_t stops, whileWaiting;
    sigemptyset(&stops);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stops, sig);
    // The earlier mask is kept in whileWaiting, and ppoll applies it only for the length of the
    // wait.
    sigprocmask(SIG_BLOCK, &stops, &whileWaiting);
    while (!g_stop && !m_quit) {
        const Micros t = now();
        const bool lineOpen = m_line.ok();
        // With pacing, nothing more is read until the bytes taken before have had time to cross
        // the line, so later bytes wait in the kernel's buffer.
        const bool mayRead = lineOpen && !m_stalled && (!m_options.pace || m_rxFree <= t);

        // When no time is given, wake.when() stays negative and ppoll waits without a timeout.
        Wake wake;
        if (!m_rx.empty()) wake.at(m_rx.front().due);
        if (lineOpen && !m_stalled && m_options.pace && m_rxFree > t) wake.at(m_rxFree);
        // While a write is waiting for room, POLLOUT wakes the loop, so the head's due time is not
        // needed.
        if (!m_tx.empty() && !m_waitWritable) wake.at(m_tx.front().due);
        if (programMayRun()) wake.at(m_slices.due(t));

        pollfd fds[3];
        int count = 0;
        int lineIndex = -1, controlIndex = -1, listenIndex = -1;
        if (lineOpen && (mayRead || m_waitWritable)) {
            lineIndex = count;
            fds[count++] = {m_line.fd(), short((mayRead ? POLLIN : 0) | (m_waitWritable ? POLLOUT : 0)), 0};
        }
        if (m_line.listenFd() >= 0) {
            listenIndex = count;
            fds[count++] = {m_line.listenFd(), POLLIN, 0};
        }
        if (m_options.control) {
            controlIndex = count;
            fds[count++] = {STDIN_FILENO, POLLIN, 0};
        }
        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        // For example 1,500,000 microseconds left become 1 second and 500,000,000 nanoseconds.
        if (wake.when() >= 0) {
            const Micros left = std::max<Micros>(0, wake.when() - t);
            timeout.tv_sec = left / 1'000'000;
            timeout.tv_nsec = long(left % 1'000'000) * 1000;
            timeoutPtr = &timeout;
        }
        const int ready = ppoll(fds, nfds_t(count), timeoutPtr, &whileWaiting);
        // EINTR is how a stop signal ends the wait; the loop test then sees g_stop.
        if (ready < 0 && errno != EINTR) {
            std::perror("yaroze-sim: poll");
            return 1;
        }
        if (ready > 0 && lineIndex >= 0) {
            if (fds[lineIndex].revents & POLLOUT) m_waitWritable = false;
            // A speed change that is due comes first: the bytes read next were sent at the new speed.
            sendDue();
            if (fds[lineIndex].revents & (POLLIN | POLLHUP | POLLERR)) takeFromLine();
        }
        if (ready > 0 && listenIndex >= 0 && (fds[listenIndex].revents & POLLIN)) takeConnection();
        if (ready > 0 && controlIndex >= 0 && (fds[controlIndex].revents & (POLLIN | POLLHUP)))
            controlInput();
        // Input that fell due is delivered first, so the answers it produced can go out in the
        // same pass, before the program runs on.
        deliverDue();
        sendDue();
        runProgram();
    }
    if (!m_options.dump.empty()) writeDump(m_options.dump);
    return 0;
}

void Simulator::takeFromLine() {
    const Micros t = now();
    const int rate = m_monitor.rate();
    // At a rate of 9600 a paced read takes 3 bytes and at 115200 it takes 46; with stallAfter set,
    // the chunk never reaches past that count.
    long chunk = m_options.pace ? std::max(1, rate / 2500) : 4096;
    if (m_options.stallAfter >= 0) chunk = std::min(chunk, m_options.stallAfter - m_received);
    if (chunk <= 0) {
        m_stalled = true;
        return;
    }
    char buffer[4096];
    const ssize_t got = ::read(m_line.fd(), buffer, std::size_t(chunk));
    // Over TCP the end of the stream, or a reset, is the PC going away.
    if (!m_line.hasSpeed() && (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))) {
        dropLine("disconnected");
        return;
    }
    if (got <= 0) return;
    // Decided once for the whole chunk, so every byte of one read is either delivered or counted
    // as noise.
    const bool agree = pcSentAtOurSpeed();
    long noise = 0;
    // Bytes that were already waiting at the last read follow the earlier ones on the line without
    // a gap, however late this read comes.
    Micros lineAt = m_burst ? m_rxFree : std::max(m_rxFree, t);
    for (ssize_t i = 0; i < got && m_line.ok(); ++i) {
        const auto byte = std::uint8_t(buffer[i]);
        if (m_options.control) m_wire += char(byte);
        ++m_received;
        Micros due = t;
        if (m_options.pace) {
            // Each byte is due one byte time after the one before it, so three bytes read while
            // the line is idle fall due at one, two and three byte times from now.
            lineAt += byteMicros(rate);
            m_rxFree = due = lineAt;
        }
        // Bytes dropped as noise or by silence still count towards m_received and still go into
        // m_wire.
        if (!agree)
            ++noise;
        else if (!m_silent)
            m_rx.push_back({due, byte});
        if (m_options.silentAfter >= 0 && !m_silent && m_received >= m_options.silentAfter) {
            m_silent = true;
            say("silent");
        }
        // After the hang-up the loop test fails, and the rest of the buffer is dropped.
        if (m_options.hangupAfter >= 0 && m_received >= m_options.hangupAfter) hangUp();
    }
    int waiting = 0;
    // Whether more bytes already wait in the kernel, which decides where the next read's bytes
    // start in time.
    m_burst = m_line.ok() && ioctl(m_line.fd(), FIONREAD, &waiting) == 0 && waiting > 0;
    if (m_options.stallAfter >= 0 && m_received >= m_options.stallAfter && !m_stalled) {
        m_stalled = true;
        say("stalled");
    }
    if (noise > 0) say("noise " + std::to_string(noise));
    checkWireWaits();
}

void Simulator::deliverDue() {
    const Micros t = now();
    bool any = false;
    // Bytes leave m_rx in the order they came, and only those whose time has come.
    while (!m_rx.empty() && m_rx.front().due <= t) {
        const std::uint8_t byte = m_rx.front().byte;
        m_rx.pop_front();
        if (m_silent) continue;
        if (m_options.garbage) {
            garbage(byte);
            any = true;
            continue;
        }
        m_monitor.receive(byte);
        any = true;
    }
    // Events are logged and actions scheduled only when something reached the monitor or the
    // noise.
    if (!any) return;
    for (const std::string& e : m_monitor.takeEvents())
        say(e);
    schedule();
}

void Simulator::garbage(std::uint8_t byte) {
    const bool prompt = byte == '\r';
    // m_garbageIn counts only bytes other than carriage returns, so the 16th, 32nd and so on of
    // them get one noise byte each.
    const int count = prompt ? 16 : (++m_garbageIn % 16 == 0 ? 1 : 0);
    Action noise;
    for (int i = 0; i < count; ++i) {
        char c;
        do {
            // Each noise byte is bits 16 to 23 of the updated seed, drawn again while it is one of
            // the three bytes kept out.
            m_garbageSeed = m_garbageSeed * 1103515245u + 12345u;
            c = char((m_garbageSeed >> 16) & 0xFF);
        } while (c == 'Y' || c == 'y' || c == '>');
        noise.bytes += c;
    }
    if (prompt) noise.bytes += ">>";
    if (!noise.bytes.empty()) m_monitor.actions().push_back(noise);
}

void Simulator::schedule() {
    auto& actions = m_monitor.actions();
    // Actions made while silent or with the line down are dropped, not kept for later.
    if (m_silent || !m_line.ok()) {
        actions.clear();
        return;
    }
    const Micros t = now();
    for (const Action& a : actions) {
        switch (a.kind) {
        case Action::Bytes:
        case Action::ProgramBytes:
            queueBytes(a.bytes, a.kind == Action::ProgramBytes);
            break;
        case Action::Cut:
            cutProgramOutput();
            break;
        case Action::Rate:
            // The Rate entry is due when the last byte queued before it is, while m_scheduleRate
            // changes at once, so bytes queued after it are paced at the new rate.
            m_tx.push_back({Tx::Rate, std::max(m_txFree, t), 0, a.value, {}});
            m_scheduleRate = a.value;
            break;
        case Action::Pause:
            // A Pause of 100 puts the next byte 100,000 microseconds after the later of now and
            // the end of the last queued byte.
            m_txFree = std::max(m_txFree, t) + Micros(a.value) * 1000;
            break;
        }
    }
    actions.clear();
}

void Simulator::queueBytes(const std::string& bytes, bool program) {
    const Micros t = now();
    for (char c : bytes) {
        // Without pacing each byte is due at the later of now and m_txFree.
        Micros due = std::max(m_txFree, t);
        if (m_options.pace) due += byteMicros(m_scheduleRate);
        m_txFree = due;
        m_tx.push_back({Tx::Byte, due, std::uint8_t(c), 0, {}, program});
    }
    // The peak number of program bytes waiting at once, which the "queue" command reports.
    if (program)
        m_programMost = std::max<std::size_t>(
            m_programMost,
            std::size_t(std::count_if(m_tx.begin(), m_tx.end(), [](const Tx& tx) { return tx.program; })));
}

void Simulator::cutProgramOutput() {
    const auto cut = std::remove_if(m_tx.begin(), m_tx.end(), [](const Tx& tx) { return tx.program; });
    const long dropped = long(m_tx.end() - cut);
    m_tx.erase(cut, m_tx.end());
    // What stays goes out at its time; what follows, after it or at once.
    const Micros t = now();
    m_txFree = t;
    // The byte the line will have sent last: the last byte left queued, or the last one already
    // sent if none is left.
    char last = m_lastSent;
    for (const Tx& tx : m_tx) {
        m_txFree = std::max(m_txFree, tx.due);
        if (tx.kind == Tx::Byte) last = char(tx.byte);
    }
    say("cut " + std::to_string(dropped));
    // The line end goes in as the monitor's own bytes, so a later cut cannot drop it.
    if (last != '\n') queueBytes("\r\n", false);
}

void Simulator::sendDue() {
    for (;;) {
        const Micros t = now();
        std::size_t due = 0;
        // Only the run of due bytes at the head is taken: it stops at a Rate or Reply entry, so a
        // speed change never falls among bytes sent before it.
        while (due < m_tx.size() && m_tx[due].kind == Tx::Byte && m_tx[due].due <= t)
            ++due;
        if (due > 0) {
            // Bytes the PC cannot hear at its speed are thrown away, but m_lastSent still moves on
            // as if they had gone out.
            if (!pcHearsOurSpeed()) {
                say("lost " + std::to_string(due));
                m_lastSent = char(m_tx[due - 1].byte);
                m_tx.erase(m_tx.begin(), m_tx.begin() + long(due));
            } else {
                std::string out;
                for (std::size_t i = 0; i < due; ++i)
                    out += char(m_tx[i].byte);
                const ssize_t written = ::write(m_line.fd(), out.data(), out.size());
                // On a line with a speed, a failed write counts as nothing sent and the loop waits
                // for POLLOUT.
                if (written < 0 && !m_line.hasSpeed() && errno != EAGAIN && errno != EINTR) {
                    dropLine("disconnected");
                    return;
                }
                const std::size_t sent = written > 0 ? std::size_t(written) : 0;
                if (sent > 0) m_lastSent = char(m_tx[sent - 1].byte);
                m_tx.erase(m_tx.begin(), m_tx.begin() + long(sent));
                if (sent < due) {
                    // The PC's side is full: wait until it takes more.
                    m_waitWritable = true;
                    return;
                }
            }
        }
        // After the bytes, a due Rate or Reply at the head is carried out and the loop goes round
        // again for the bytes behind it.
        if (m_tx.empty() || m_tx.front().kind == Tx::Byte || m_tx.front().due > t) return;
        const Tx tx = m_tx.front();
        m_tx.pop_front();
        if (tx.kind == Tx::Rate) {
            m_monitor.rateApplied(tx.rate);
            say("rate " + std::to_string(tx.rate));
        } else {
            say(tx.reply);
        }
    }
}

bool Simulator::programMayRun() const {
    // Counts every waiting entry, not just program bytes, so the monitor's own answers hold the
    // program back too.
    return m_monitor.running() && m_tx.size() < kOutputRoom;
}

void Simulator::runProgram() {
    if (!programMayRun()) return;
    std::uint64_t instructions = 0;
    // CpuSlices decides whether a slice is due yet and how many instructions it may run.
    if (!m_slices.take(now(), &instructions)) return;
    m_monitor.runSlice(instructions, CpuSlices::SliceMicros);
    for (const std::string& e : m_monitor.takeEvents())
        say(e);
    // The slice's output is scheduled and sent at once, not left to the next pass of the loop.
    schedule();
    sendDue();
}

void Simulator::hangUp() {
    dropLine("hangup");
}

// Does nothing when the line is already down. Rate and Reply entries stay, so a pending speed
// change still applies and pending replies still print.
void Simulator::dropLine(const char* word) {
    if (!m_line.ok()) return;
    m_line.hangUp();
    m_rx.clear();
    m_tx.erase(std::remove_if(m_tx.begin(), m_tx.end(), [](const Tx& tx) { return tx.kind == Tx::Byte; }),
               m_tx.end());
    m_waitWritable = false;
    say(word);
}

void Simulator::takeConnection() {
    switch (m_line.accept()) {
    case Line::Accepted::Connected:
        say("connected");
        break;
    case Line::Accepted::TurnedAway:
        say("turned-away");
        break;
    case Line::Accepted::Nothing:
        break;
    }
}

void Simulator::controlInput() {
    char buffer[65536];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // End of input or a read error ends the simulator.
    if (got <= 0) {
        m_quit = true;
        return;
    }
    m_controlBuffer.append(buffer, std::size_t(got));
    std::size_t end;
    // Only whole lines are run; a tail without '\n' waits in m_controlBuffer for the rest.
    while ((end = m_controlBuffer.find('\n')) != std::string::npos) {
        const std::string line = m_controlBuffer.substr(0, end);
        m_controlBuffer.erase(0, end + 1);
        command(line);
    }
}

void Simulator::command(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "wire") {
        long want = 0;
        in >> want;
        // The wait is answered as soon as at least want bytes have been received, at once if they
        // already have.
        m_wireWaits.push_back(want);
        checkWireWaits();
    } else if (word == "clear-wire") {
        m_wire.clear();
        say("clear-wire");
    } else if (word == "peek") {
        std::string address;
        long length = 0;
        in >> address >> length;
        // The address is read as hexadecimal; the length in bytes must fit on the bus from there.
        const auto at = std::uint32_t(std::stoul(address, nullptr, 16));
        if (length < 0 || !Bus::fits(at, std::uint64_t(length)))
            say("peek error");
        else
            say("peek " + toHex(m_bus.read(at, std::size_t(length))));
    } else if (word == "dump") {
        std::string path;
        in >> path;
        writeDump(path);
    } else if (word == "send") {
        std::string hex, bytes;
        in >> hex;
        if (!fromHex(hex, &bytes)) {
            say("send error");
            return;
        }
        // The bytes go out as if the monitor sent them, paced and dropped under the same rules as
        // its answers.
        m_monitor.actions().push_back({Action::Bytes, bytes, 0});
        schedule();
        // Due with the last of those bytes, and since sendDue stops its byte run at a Reply,
        // "sent" is logged only after they are written.
        m_tx.push_back({Tx::Reply, std::max(m_txFree, now()), 0, 0, "sent " + std::to_string(bytes.size())});
    } else if (word == "flood") {
        long lines = -1;
        in >> lines;
        if (lines < 0) {
            say("flood error");
            return;
        }
        m_monitor.flood(lines);
        schedule();
        m_tx.push_back({Tx::Reply, std::max(m_txFree, now()), 0, 0, "flooded " + std::to_string(lines)});
    } else if (word == "queue") {
        // Counts only program bytes still waiting, next to the most that waited at once.
        const auto waiting = std::count_if(m_tx.begin(), m_tx.end(), [](const Tx& tx) { return tx.program; });
        say("queue " + std::to_string(waiting) + " most " + std::to_string(m_programMost));
    } else if (word == "pc-rate") {
        say("pc-rate " + std::to_string(m_line.pcRate()));
    } else if (word == "rate") {
        say("rate " + std::to_string(m_monitor.rate()));
    } else if (word == "hangup") {
        hangUp();
    } else if (word == "quit") {
        m_quit = true;
    } else if (!word.empty()) {
        say("unknown " + word);
    }
}

void Simulator::checkWireWaits() {
    for (auto it = m_wireWaits.begin(); it != m_wireWaits.end();) {
        // A wait that is met prints all of m_wire, not only the bytes it asked for, and is
        // removed; the others stay.
        if (long(m_wire.size()) >= *it) {
            say("wire " + toHex(m_wire));
            it = m_wireWaits.erase(it);
        } else {
            ++it;
        }
    }
}

void Simulator::writeDump(const std::string& path) {
    // The file is truncated and gets exactly Bus::RamSize bytes; the log line says whether the
    // stream stayed good.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(m_bus.ram()), std::streamsize(Bus::RamSize));
    say(out ? "dumped " + path : "dump error " + path);
}

} // namespace yarozesim
