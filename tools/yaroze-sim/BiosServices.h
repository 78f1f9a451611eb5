#pragma once

#include "CLibrary.h"
#include "Cpu.h"
#include "SystemCalls.h"

#include <cstdint>
#include <string>

namespace yarozesim {

class Bus;

// The CPU's registers as a system call reads and sets them: all a service sees of the CPU.
class CallRegisters {
public:
    // General register index (0-31).
    virtual std::uint32_t reg(int index) const = 0;
    virtual void setReg(int index, std::uint32_t value) = 0;
    // Where the program goes on once the call returns.
    virtual void setPc(std::uint32_t pc) = 0;

protected:
    ~CallRegisters() = default;
};

// The console's system-call tables at A0, B0 and C0: the text calls and exit (SystemCalls) and the
// C library services of the A0 table (CLibrary), over the bus's RAM. The CPU only says that a table
// was entered; the call's output is collected here for the monitor to pass on, and the console
// state the library keeps (the heap, rand's seed) lives as long as this does.
class BiosServices {
public:
    explicit BiosServices(Bus& bus);

    // Forgets a call the last program was stopped in and its output: a program starts.
    void start();
    // Serves the call in t1 of table (0xA0, 0xB0, 0xC0). Slice when the program goes on (from the
    // pc set, or waiting in a text call whose output is not all given: see waiting()); Exited or
    // Stopped, with the value, line, epc and cause the run ends with.
    RunEnd enter(std::uint32_t table, CallRegisters& cpu);
    // Gives more of the waiting text call's output; as enter.
    RunEnd goOn(CallRegisters& cpu);
    // Whether the program waits in a text call with output still to give.
    bool waiting() const { return m_callTable != 0; }
    // The output collected since the last take, as the program printed it.
    const std::string& output() const { return m_output; }
    std::string takeOutput();

private:
    RunEnd giveCallOutput(CallRegisters& cpu);
    RunEnd badCallAddress(CallRegisters& cpu, std::uint32_t table, std::uint32_t bad) const;
    bool serveLibrary(CallRegisters& cpu, std::uint32_t number, RunEnd* end);

    Bus& m_bus;
    std::string m_output;
    CLibrary m_library;
    // The text call whose output is being given, and its table (0: none). The program waits in
    // it until all of its output has gone, as it waits for the line between calls.
    CallOutput m_call;
    std::uint32_t m_callTable = 0;
};

} // namespace yarozesim
