#pragma once

#include "Line.h"
#include "Monitor.h"
#include "Timing.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace yarozesim {

struct Options {
    int rate = 9600;
    bool pace = true;     // no byte goes faster than the line's speed allows
    bool control = false; // commands on stdin; end of stdin ends the simulator
    std::string link;     // a symbolic link to the device, made at start and removed at the end
    std::string dump;     // the memory image is written here at the end
    Monitor::Faults faults;
    long silentAfter = -1; // received bytes after which the monitor answers nothing more
    long hangupAfter = -1; // received bytes after which the line hangs up
    long stallAfter = -1;  // received bytes after which nothing more is taken from the line
    bool cannedGo = false; // "go" answers two fixed lines instead of running the program
    int programMs = 200;   // how long a canned "go" runs
    bool garbage = false;  // noise instead of the monitor's answers (see Simulator::garbage)
    int cpuMhz = 0;        // millions of instructions a second at most; 0: as fast as the host runs
};

// Runs the line: carries bytes between the pseudo-terminal (or the TCP connection) and the monitor
// at the pace of the set speed, drops what the two ends cannot understand when their speeds differ
// (a line that has a speed), injects the faults and answers the control commands. Single-threaded
// around one poll.
class Simulator {
public:
    // The bus is the monitor's: the control commands peek and dump read its RAM.
    Simulator(const Options& options, Line& line, Bus& bus, Monitor& monitor);
    // Returns the exit code once a signal, "quit" or the end of the control input arrives.
    int run();

    static void requestStop();

private:
    struct Tx {
        enum Kind { Byte, Rate, Reply } kind;
        Micros due;
        std::uint8_t byte;
        int rate;
        std::string reply;
        bool program = false; // a byte of the running program's output
    };
    struct Rx {
        Micros due;
        std::uint8_t byte;
    };

    static Micros now();

    void takeFromLine();
    void deliverDue();
    void schedule();
    void queueBytes(const std::string& bytes, bool program);
    // Drops the program's bytes that have not gone out, as a break does, and ends the line they
    // were on.
    void cutProgramOutput();
    void sendDue();
    void controlInput();
    void command(const std::string& line);
    void checkWireWaits();
    void hangUp();
    // Ends the PC's side of the line; word is the log line that says so.
    void dropLine(const char* word);
    void takeConnection();
    void say(const std::string& line);
    // Whether bytes the PC sent can be understood. A byte read after the PC closed its port was
    // sent before, at the speed it had then.
    bool pcSentAtOurSpeed();
    // Whether the PC listens at the monitor's speed.
    bool pcHearsOurSpeed();
    void writeDump(const std::string& path);
    // A line with noise on it in place of the monitor: every carriage return gets 16 bytes of noise
    // and a ">>", every 16th other byte one byte of noise. The noise never holds "Y", "y" or ">",
    // so no block is ever acknowledged, though the prompt is there and bytes keep coming.
    void garbage(std::uint8_t byte);
    // Whether the running program may have its next slice: the line keeps up with its output.
    bool programMayRun() const;
    void runProgram();

    Options m_options;
    Line& m_line;
    Bus& m_bus;
    Monitor& m_monitor;

    std::deque<Rx> m_rx;
    Micros m_rxFree = 0;
    bool m_burst = false;
    long m_received = 0;
    bool m_silent = false;
    bool m_stalled = false;
    long m_garbageIn = 0;
    std::uint32_t m_garbageSeed = 12345;

    std::deque<Tx> m_tx;
    Micros m_txFree = 0;
    int m_scheduleRate;
    bool m_waitWritable = false;
    char m_lastSent = '\n';        // the last byte that went out on the line
    std::size_t m_programMost = 0; // the most bytes of program output that waited at once
    int m_lastPcRate = 0;

    CpuSlices m_slices;

    // The bytes received since the last "clear-wire", for the control command "wire"; kept only
    // with --control, since nothing else asks for them and a session would keep every download.
    std::string m_wire;
    std::vector<long> m_wireWaits;
    std::string m_controlBuffer;
    bool m_quit = false;
};

} // namespace yarozesim
