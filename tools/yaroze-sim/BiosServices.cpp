#include "BiosServices.h"

#include "Bus.h"

#include <cstdio>

namespace yarozesim {

namespace {

std::string hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Registers by number, as the calling convention names them.
enum : int { V0 = 2, A0 = 4, A1 = 5, T1 = 9, Sp = 29, Ra = 31 };

// Exception codes as the Cause register holds them.
constexpr std::uint32_t BusData = 7;
constexpr std::uint32_t SyscallCode = 8;

// The program goes on.
RunEnd goesOn() {
    return {};
}

} // namespace

BiosServices::BiosServices(Bus& bus) : m_bus(bus) {}

void BiosServices::start() {
    m_output.clear();
    m_call.clear();
    m_callTable = 0;
}

std::string BiosServices::takeOutput() {
    std::string out;
    out.swap(m_output);
    return out;
}

// Stops the program in the call of table whose text or argument lies at bad, outside RAM.
RunEnd BiosServices::badCallAddress(CallRegisters& cpu, std::uint32_t table, std::uint32_t bad) const {
    const std::uint32_t ra = cpu.reg(Ra);
    return {RunEnd::Stopped, 0,
            "bus error on load in system call " + callName(table, cpu.reg(T1)) + ", address " + hex8(bad) +
                ", return address " + hex8(ra),
            ra, BusData};
}

// Gives the text call's output until OutputLimit bytes wait; once all is given, the call returns
// to the program with its result.
RunEnd BiosServices::giveCallOutput(CallRegisters& cpu) {
    const ProgramMemory memory = m_bus.memory();
    const std::uint32_t sp = cpu.reg(Sp);
    std::uint32_t bad = 0;
    // a1-a3, then the caller's stack past the four words kept for a0-a3.
    auto argument = [&](int i, std::uint32_t* value) {
        if (i < 3) {
            *value = cpu.reg(A1 + i);
            return true;
        }
        const std::uint32_t at = sp + 16 + 4 * std::uint32_t(i - 3);
        if (memory.word(at, value)) return true;
        bad = at;
        return false;
    };
    const std::uint32_t table = m_callTable;
    if (!m_call.more(memory, argument, &m_output, Cpu::OutputLimit, &bad)) {
        m_callTable = 0;
        return badCallAddress(cpu, table, bad);
    }
    if (m_call.busy()) return goesOn();
    m_callTable = 0;
    cpu.setReg(V0, m_call.result());
    cpu.setPc(cpu.reg(Ra));
    return goesOn();
}

RunEnd BiosServices::goOn(CallRegisters& cpu) {
    return giveCallOutput(cpu);
}

RunEnd BiosServices::enter(std::uint32_t table, CallRegisters& cpu) {
    const std::uint32_t number = cpu.reg(T1);
    const std::uint32_t ra = cpu.reg(Ra);
    const std::uint32_t a0 = cpu.reg(A0);
    const ProgramMemory memory = m_bus.memory();
    std::uint32_t result = 0;
    std::uint32_t bad = 0;
    switch (callAt(table, number)) {
    case Call::PutChar:
        m_output += char(a0 & 0xFF);
        result = a0 & 0xFF;
        break;
    case Call::PutString:
    case Call::Printf: {
        const bool puts = callAt(table, number) == Call::PutString;
        if (!(puts ? m_call.startPuts(memory, a0, &bad) : m_call.startPrintf(memory, a0, &bad)))
            return badCallAddress(cpu, table, bad);
        m_callTable = table;
        return giveCallOutput(cpu);
    }
    case Call::Exit:
        return {RunEnd::Exited, a0, {}, ra, 0};
    case Call::None: {
        RunEnd end;
        if (table == 0xA0 && serveLibrary(cpu, number, &end)) return end;
        return {RunEnd::Stopped, 0,
                "system call " + callName(table, number) + " is not served, return address " + hex8(ra), ra,
                SyscallCode};
    }
    }
    cpu.setReg(V0, result);
    cpu.setPc(ra);
    return goesOn();
}

// A C library service of the A0 table: true when it was served (or stopped the program, in *end).
bool BiosServices::serveLibrary(CallRegisters& cpu, std::uint32_t number, RunEnd* end) {
    Registers r;
    for (int i = 0; i < 32; ++i)
        r.gpr[i] = cpu.reg(i);
    const ServiceEnd served = m_library.serve(number, &r, m_bus.ram());
    if (served.kind == ServiceEnd::NotServed) return false;
    if (served.kind == ServiceEnd::Stopped) {
        *end = {RunEnd::Stopped, 0, served.what, r.gpr[31], served.cause};
        return true;
    }
    for (int i = 1; i < 32; ++i)
        cpu.setReg(i, r.gpr[i]);
    cpu.setPc(r.pc);
    *end = goesOn();
    return true;
}

} // namespace yarozesim
