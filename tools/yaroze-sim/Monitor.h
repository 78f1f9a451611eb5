#pragma once

#include "Bus.h"
#include "Cpu.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace yarozesim {

// What the monitor hands to the line, in order: bytes to send, a speed change that takes effect
// once the bytes before it are on the wire, or a pause of the sending side. The running program's
// output is bytes of its own kind: a break cuts off what of it has not gone out yet, and the line
// then ends the line it was on unless it is at a line's start, so that the monitor's answer comes
// at once and on a line of its own.
struct Action {
    enum Kind { Bytes, Rate, Pause, ProgramBytes, Cut };
    Kind kind = Bytes;
    std::string bytes;
    int value = 0; // Rate: bits per second; Pause: milliseconds
};

// The boot monitor of a Net Yaroze as the PC sees it over the serial line: it echoes what is typed,
// runs a command at each carriage return and prompts with ">>". It knows nothing of time or files;
// the line feeds it bytes and carries its actions out.
class Monitor {
public:
    static constexpr std::size_t BlockData = 2048;
    static constexpr std::size_t LineMax = 255;
    // The byte from the PC that stops a running program: Ctrl+C.
    static constexpr std::uint8_t Break = 0x03;

    struct Faults {
        std::set<long> dropAck; // blocks (counted from 1 since start) whose "Y" is never sent
        int lateAckMs = 0;      // every "Y" comes this much later than it could
        long floodDir = 0;      // lines of text sent ahead of every directory listing
        bool greetDash = false; // greets with a line of dashes and the banner before the first echo
    };

    // cannedGo: "go" answers with two fixed lines after programMs instead of running the program,
    // for bytes that are no program. Downloads write to bus, and the programs "go" starts run on it.
    Monitor(Bus& bus, int rate, Faults faults, std::string banner, int programMs, bool cannedGo = false);

    // One byte as it comes off the line.
    void receive(std::uint8_t byte);
    // Sends lines lines of text at once, as a target that babbles does.
    void flood(long lines);
    // The line has switched to the speed of a Rate action.
    void rateApplied(int rate) { m_rate = rate; }

    int rate() const { return m_rate; }
    std::deque<Action>& actions() { return m_actions; }
    // Lines for the log on stdout, such as "block 3 ok" or "save 57600".
    std::vector<std::string> takeEvents();

    // Whether a program started by "go" is running: the line calls runSlice while it is.
    bool running() const { return m_running; }
    // Runs the program on for at most instructions (0: no count) and micros microseconds (0: no
    // limit); its output, and the line that says how it ended, go to the actions.
    void runSlice(std::uint64_t instructions, std::int64_t micros);

    static bool knownRate(int rate);

private:
    enum class Mode { Command, BaudConfirm, Header, Block };

    void commandByte(std::uint8_t byte);
    void execute(const std::string& line);
    void headerByte(std::uint8_t byte);
    void blockByte(std::uint8_t byte);
    void endBlock();

    void say(const std::string& text);
    void prompt() { say(">>"); }
    void event(const std::string& text) { m_events.push_back(text); }

    void dir();
    void cd(const std::string& arg);
    void dr();
    std::string cwdText() const;
    void go();
    void programOutput(const std::string& text);
    void programEnd(const RunEnd& end);
    void breakProgram();
    void keepRegisters(const Registers& r);
    std::uint32_t& reg(const char* name);

    int m_rate;
    Faults m_faults;
    std::string m_banner;
    int m_programMs;
    bool m_cannedGo;
    bool m_bannerShown = false;
    Mode m_mode = Mode::Command;
    std::string m_line;
    std::deque<Action> m_actions;
    std::vector<std::string> m_events;
    Bus& m_bus;
    std::unique_ptr<Cpu> m_cpu; // made at the first "go"
    int m_runsOnCpu = 0;
    bool m_running = false;
    bool m_outputAtLineStart = true;

    int m_pendingRate = 0;
    bool m_freshLine = false;
    bool m_playing = false;

    std::vector<std::uint8_t> m_header;
    std::uint32_t m_address = 0;
    std::uint32_t m_count = 0;
    bool m_inRange = true;
    long m_blocksLeft = 0;
    long m_blockInWrite = 0; // 1-based within the current write
    long m_blocksSeen = 0;   // since start, for the fault lists
    std::vector<std::uint8_t> m_block;

    std::vector<std::string> m_cwd;
    std::vector<std::pair<std::string, std::uint32_t>> m_registers;
    // The sp each "go" starts with: the monitor's own, or the one last set with "sr sp".
    std::uint32_t m_startSp = 0x801FFFF0u;
};

} // namespace yarozesim
