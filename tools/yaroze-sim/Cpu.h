#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace yarozesim {

class Bus;

// The registers a program sees, as the monitor's "dr" lists them.
struct Registers {
    std::uint32_t gpr[32] = {};
    std::uint32_t hi = 0;
    std::uint32_t lo = 0;
    std::uint32_t pc = 0;
};

// Why a slice of a program's run ended.
struct RunEnd {
    enum Kind {
        Slice,    // the slice's time or instructions are used, or its output waits: run on later
        Returned, // main returned to the monitor; value is v0
        Exited,   // the program called exit; value is its argument
        Stopped,  // a fault: what names it and where, cause is its exception code
    };
    Kind kind = Slice;
    std::uint32_t value = 0;
    std::string what;
    std::uint32_t epc = 0;
    std::uint32_t cause = 0;        // the exception code as the Cause register holds it (bits 2-6)
    std::uint64_t instructions = 0; // run in this slice
};

// The console's CPU: little-endian MIPS I integer instructions on an emulator library, over the
// bus's RAM (one 2 MiB buffer, page-aligned, seen at 00000000, 80000000 and A0000000) and its
// 1 KiB scratchpad at 1F800000; an access anywhere else stops the program with the bus's line. A jump to
// a system-call table (A0, B0, C0) is handed to BiosServices, which serves it on the registers and
// collects its output for the monitor to pass on.
class Cpu {
public:
    explicit Cpu(Bus& bus);
    ~Cpu();
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    // Whether this build has the emulator library at all.
    static bool built();
    // Empty when the CPU can run programs, else why not.
    const std::string& error() const { return m_error; }

    // Where a program returns to the monitor: the ra it is started with.
    static constexpr std::uint32_t ReturnAddress = 0x80000400u;

    // Starts a program with these registers (ra is set to ReturnAddress). Code downloaded since
    // the last run is seen afresh.
    void start(const Registers& registers);
    // Runs the started program on for at most instructions (0: no count) and at most micros
    // microseconds (0: no limit). A slice also ends early once OutputLimit bytes of output wait;
    // a text call gives no more than that, and the program waits in it for the next slices to take
    // the rest.
    RunEnd run(std::uint64_t instructions, std::int64_t micros);
    Registers registers() const;
    // The program's output since the last call, as it printed it.
    std::string takeOutput();

    static constexpr std::size_t OutputLimit = 256;

    struct State;

private:
    std::unique_ptr<State> m_state;
    std::string m_error;
};

} // namespace yarozesim
