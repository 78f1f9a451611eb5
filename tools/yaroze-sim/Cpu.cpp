#include "Cpu.h"

#include "BiosServices.h"
#include "Bus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#ifdef YAROZE_SIM_UNICORN
#include <unicorn/unicorn.h>
#endif

namespace yarozesim {

namespace {

std::string hex8(std::uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Exception codes as the Cause register holds them.
enum CauseCode : std::uint32_t {
    AddressLoad = 4,
    AddressStore = 5,
    BusFetch = 6,
    BusData = 7,
    SyscallCode = 8,
    BreakCode = 9,
    Reserved = 10,
    Unusable = 11,
    Overflow = 12,
};

} // namespace

#ifdef YAROZE_SIM_UNICORN

namespace {

// The emulator's own exception numbers for MIPS, which its interrupt hook passes on.
enum EmulatorException : std::uint32_t {
    ExcAdEL = 12,
    ExcAdES = 13,
    ExcIBE = 15,
    ExcSyscall = 17,
    ExcBreak = 18,
    ExcCpU = 19,
    ExcRI = 20,
    ExcOverflow = 21,
    ExcTLBL = 26, // a load or fetch in kseg2, which the console's CPU (no TLB) does not map
    ExcTLBS = 27,
    ExcDBE = 28,
};

// The monitor's own memory at the bottom of RAM: the kernel's tables and code. A program runs
// there only through the system-call entries.
constexpr std::uint32_t kMonitorMemory = 0x10000u;
// Code the emulator translates from this many instructions on is dropped with the whole emulator,
// which is made afresh (a few milliseconds): the library never frees translated code short of a
// flush that touches its whole gigabyte buffer, so code that keeps rewriting itself would fill it
// (and crash the library when full). About 160 bytes of host code an instruction: some 10 MB.
constexpr std::uint64_t kTranslatedLimit = 65536;

// Words put in place of an instruction while the emulator translates it, so that it raises the
// exception the console's CPU takes: one it treats as reserved, one for a coprocessor it lacks.
constexpr std::uint32_t kReservedWord = 0xFC000000u; // sd, not in MIPS32
constexpr std::uint32_t kUnusableWord = 0x44000000u; // mfc1: coprocessor 1 is off

// What the console's CPU, an R3000A (MIPS I), does with insn, where the emulator's MIPS32 CPU
// would run it: Run (MIPS I), Reserved (a later instruction: mul, clz, movn, seb, ext, beql, ll,
// sc, traps ...; and the geometry engine's, which are not emulated), or Unusable (coprocessor 1 or
// 3, absent on the console).
enum class OnConsole { Run, Reserved, Unusable };
OnConsole onConsole(std::uint32_t insn) {
    const std::uint32_t op = insn >> 26, rs = (insn >> 21) & 31, rt = (insn >> 16) & 31, funct = insn & 0x3F;
    switch (op) {
    case 0x00: {
        // sll srl sra sllv srlv srav jr jalr syscall break mfhi mthi mflo mtlo mult multu div divu
        // add addu sub subu and or xor nor slt sltu
        static const std::uint64_t special = 0x00000CFF0F0F33DDull;
        return (special >> funct) & 1 ? OnConsole::Run : OnConsole::Reserved;
    }
    case 0x01: // bltz bgez bltzal bgezal
        return rt == 0x00 || rt == 0x01 || rt == 0x10 || rt == 0x11 ? OnConsole::Run : OnConsole::Reserved;
    case 0x10: // mfc0 cfc0 mtc0 ctc0, and the TLB's and rfe
        if (rs == 0x00 || rs == 0x02 || rs == 0x04 || rs == 0x06) return OnConsole::Run;
        return rs == 0x10 &&
                       (funct == 0x01 || funct == 0x02 || funct == 0x06 || funct == 0x08 || funct == 0x10)
                   ? OnConsole::Run
                   : OnConsole::Reserved;
    case 0x11:
    case 0x13:
    case 0x31:
    case 0x33:
    case 0x39:
    case 0x3B:
        return OnConsole::Unusable;
    default:
        // j jal beq bne blez bgtz addi addiu slti sltiu andi ori xori lui; lb lh lwl lw lbu lhu lwr;
        // sb sh swl sw swr
        static const std::uint64_t others = 0x00004F7F0000FFFCull;
        return (others >> op) & 1 ? OnConsole::Run : OnConsole::Reserved;
    }
}

// The emulator's registers as the system calls see them.
class EmulatorRegisters final : public CallRegisters {
public:
    explicit EmulatorRegisters(uc_engine* const* uc) : m_uc(uc) {}
    std::uint32_t reg(int index) const override {
        std::uint32_t value = 0;
        uc_reg_read(*m_uc, UC_MIPS_REG_0 + index, &value);
        return value;
    }
    void setReg(int index, std::uint32_t value) override {
        uc_reg_write(*m_uc, UC_MIPS_REG_0 + index, &value);
    }
    void setPc(std::uint32_t pc) override { uc_reg_write(*m_uc, UC_MIPS_REG_PC, &pc); }

private:
    uc_engine* const* m_uc; // the emulator is made afresh now and then
};

} // namespace

struct Cpu::State {
    explicit State(Bus& bus) : ram(bus.ram()), scratchpad(bus.scratchpadPage()), services(bus) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    uc_engine* uc = nullptr;
    std::uint8_t* ram = nullptr;
    std::uint8_t* scratchpad = nullptr;
    bool ended = false;
    RunEnd end;
    double perMicro = 100; // instructions a microsecond, as measured
    // The block of code running now and the one before, as the emulator translated them (from
    // the first instruction to past the last), and the instructions counted in this slice. The
    // emulator's own count cannot be used: it hooks every instruction (several times slower),
    // turning it off drops all translated code, and its exceptions do not tell where they were.
    std::uint32_t blockStart = 0;
    std::uint32_t blockEnd = 0;
    std::uint32_t previousStart = 0;
    std::uint32_t previousEnd = 0;
    std::uint64_t executed = 0;
    std::uint64_t budget = 0;
    // A system-call entry (A0, B0, C0) or the return address, reached by the block that was about
    // to run: the run serves it between two starts of the emulator.
    std::uint32_t entry = 0;
    // The system-call tables, the output of their text calls and the console state the C
    // library keeps (the heap, rand's seed), and the registers as they see them.
    BiosServices services;
    EmulatorRegisters callRegisters{&uc};
    // Instructions the emulator translated since it was made.
    std::uint64_t translated = 0;
    // The emulator let a refused access to the scratchpad's page into its TLB, which no call can
    // empty: it is made afresh before the next slice, so that the next such access is seen too.
    bool stale = false;
    // The instruction word in RAM that the emulator is shown another in place of while it
    // translates it (see onFetch); put back before anything else looks at RAM.
    bool swapped = false;
    std::uint32_t swapAt = 0;
    std::uint32_t swapWord = 0;

    ~State() {
        if (uc) uc_close(uc);
    }

    std::uint8_t* ramAt(std::uint32_t address) const {
        std::uint32_t offset = 0;
        return ProgramMemory::inRam(address, &offset) && offset + 4 <= ProgramMemory::Size ? ram + offset
                                                                                           : nullptr;
    }
    std::string open();
    std::string renew();

    void unswap() {
        if (swapped) putBack();
    }
    [[gnu::noinline]] void putBack() {
        swapped = false;
        std::memcpy(ramAt(swapAt), &swapWord, 4);
    }

    std::uint32_t reg(int id) const {
        std::uint32_t value = 0;
        uc_reg_read(uc, id, &value);
        return value;
    }
    void setReg(int id, std::uint32_t value) { uc_reg_write(uc, id, &value); }

    void stop(RunEnd::Kind kind, std::uint32_t value, const std::string& what, std::uint32_t epc,
              std::uint32_t cause) {
        ended = true;
        end = {kind, value, what, epc, cause};
        uc_emu_stop(uc);
    }

    // The address a load or store instruction at pc uses, from its base register and offset.
    bool dataAddress(std::uint32_t pc, std::uint32_t* address) const {
        std::uint32_t insn = 0;
        if (!ProgramMemory(ram).word(pc, &insn)) return false;
        const std::uint32_t op = insn >> 26;
        if (op < 0x20 || op > 0x2E) return false;
        const std::uint32_t base = reg(UC_MIPS_REG_0 + int((insn >> 21) & 31));
        *address = base + std::uint32_t(std::int32_t(std::int16_t(insn & 0xFFFF)));
        return true;
    }

    // The first instruction of the running block for which found(insn, address) holds; the
    // block's last instruction when none does. The registers are as they were just before the
    // instruction that faulted, so its operands are still there to be looked at.
    template <typename Found> std::uint32_t findInBlock(Found found, bool* any = nullptr) const {
        for (std::uint32_t at = blockStart; at < blockEnd; at += 4) {
            std::uint32_t insn = 0;
            if (ProgramMemory(ram).word(at, &insn) && found(insn, at)) {
                if (any) *any = true;
                return at;
            }
        }
        if (any) *any = false;
        return blockEnd > blockStart ? blockEnd - 4 : blockStart;
    }

    using Access = Bus::Access;

    // Stops the program at an access to address, which is neither RAM nor the scratchpad: the
    // console's device there named, else a bus error. A load or store is looked for in the running
    // block; a fetch stops at the address itself.
    void memoryFault(Access access, std::uint32_t address) {
        std::uint32_t epc = address;
        if (access != Access::Fetch) {
            bool any = false;
            epc = findInBlock(
                [&](std::uint32_t, std::uint32_t at) {
                    std::uint32_t reached = 0;
                    return dataAddress(at, &reached) && (reached & ~3u) == (address & ~3u);
                },
                &any);
            if (!any) epc = reg(UC_MIPS_REG_PC);
        }
        const bool fetch = access == Access::Fetch;
        if (fetch && (address & 3)) {
            // The console's CPU checks the address's alignment before it reaches the bus.
            const std::uint32_t last = blockEnd - 4;
            return stop(RunEnd::Stopped, 0,
                        "address error on instruction fetch at epc " + hex8(address) + ", jump at " +
                            hex8(lastJump(last).value_or(Jump{last, address}).at),
                        address, AddressLoad);
        }
        stop(RunEnd::Stopped, 0, Bus::faultText(access, address, epc), epc, fetch ? BusFetch : BusData);
    }

    // The jump at pc or just before it (pc then is its delay slot): where it is and where it leads.
    struct Jump {
        std::uint32_t at = 0;
        std::uint32_t target = 0;
    };
    std::optional<Jump> lastJump(std::uint32_t pc) const {
        for (std::uint32_t at : {pc, pc - 4}) {
            std::uint32_t insn = 0;
            if (!ProgramMemory(ram).word(at, &insn)) continue;
            const std::uint32_t op = insn >> 26, funct = insn & 0x3F;
            if (op == 0 && (funct == 8 || funct == 9))
                return Jump{at, reg(UC_MIPS_REG_0 + int((insn >> 21) & 31))};
            if (op == 2 || op == 3) return Jump{at, ((at + 4) & 0xF0000000u) | ((insn & 0x03FFFFFFu) << 2)};
        }
        return std::nullopt;
    }

    // Ends the run as a system call asked: Slice goes on.
    void served(const RunEnd& outcome) {
        if (outcome.kind != RunEnd::Slice)
            stop(outcome.kind, outcome.value, outcome.what, outcome.epc, outcome.cause);
    }
};

namespace {

double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Whether insn is a jump or branch, which runs the instruction after it (its delay slot) first.
bool hasDelaySlot(std::uint32_t insn) {
    const std::uint32_t op = insn >> 26;
    if (op == 0) return (insn & 0x3F) == 8 || (insn & 0x3F) == 9;
    if (op >= 0x10 && op <= 0x13) return ((insn >> 21) & 31) == 8; // BCzF, BCzT
    return (op >= 1 && op <= 7) || (op >= 0x14 && op <= 0x17);
}

// Anywhere in the monitor's memory but its entries the console would run the monitor's own code,
// or the zeros around it as no-ops back into the program: a call through a null pointer. (Out of
// line: onBlock runs for every block.)
[[gnu::noinline]] void intoMonitorMemory(Cpu::State& s, std::uint32_t pc) {
    const auto jump = s.lastJump(s.previousEnd - 4);
    s.stop(RunEnd::Stopped, 0,
           "jump into the monitor's memory at epc " + hex8(pc) +
               (jump && jump->target == pc ? ", jump at " + hex8(jump->at) : std::string()) +
               " (a null function pointer is the usual cause)",
           pc, BusFetch);
}

// Each block of code as it is about to run: the system-call entries and the return, the slice's
// count, and where a fault will be looked for. A stop asked for here ends the run before the block
// runs. (The emulator's hooks on code are not used at all: with one anywhere, a stop asked for
// here ended the run somewhere inside the block, and programs computed wrong results.)
void onBlock(uc_engine* uc, std::uint64_t address, std::uint32_t size, void* data) {
    auto& s = *static_cast<Cpu::State*>(data);
    s.unswap();
    const auto pc = std::uint32_t(address);
    s.previousStart = s.blockStart;
    s.previousEnd = s.blockEnd;
    s.blockStart = pc;
    s.blockEnd = pc + size;
    const std::uint32_t low = pc & 0x1FFFFFFFu;
    const std::uint32_t window = pc >> 29; // kuseg's first 512 MiB, kseg0, kseg1
    if (low < kMonitorMemory && (window == 0 || window == 4 || window == 5)) {
        if (low == 0xA0 || low == 0xB0 || low == 0xC0 || pc == Cpu::ReturnAddress) {
            s.entry = pc;
            uc_emu_stop(uc);
            return;
        }
        return intoMonitorMemory(s, pc);
    }
    if (s.executed >= s.budget) {
        // A jump's delay slot that begins a block is not where a slice may end: started again
        // there, the program would lose the jump. It ends at the next block instead, unless every
        // block keeps beginning in one (code that rewrites its own delay slot is started again there
        // after each store): a slice twice its count ends where it is rather than never.
        std::uint32_t before = 0;
        const bool delaySlot = ProgramMemory(s.ram).word(pc - 4, &before) && hasDelaySlot(before);
        if (!delaySlot || s.executed - s.budget >= s.budget) {
            uc_emu_stop(uc);
            return;
        }
    }
    s.executed += size / 4;
}

// Width of a load or store that must be aligned (lh, lhu, sh; lw, sw), else 0.
unsigned alignedWidth(std::uint32_t insn) {
    switch (insn >> 26) {
    case 0x21:
    case 0x25:
    case 0x29:
        return 2;
    case 0x23:
    case 0x2B:
        return 4;
    default:
        return 0;
    }
}

bool isStore(std::uint32_t insn) {
    return (insn >> 26) >= 0x28 && (insn >> 26) <= 0x2E;
}

bool onUnmapped(uc_engine*, uc_mem_type type, std::uint64_t address, int, std::int64_t, void* data) {
    auto& s = *static_cast<Cpu::State*>(data);
    s.unswap();
    using Access = Cpu::State::Access;
    s.memoryFault(type == UC_MEM_FETCH_UNMAPPED   ? Access::Fetch
                  : type == UC_MEM_WRITE_UNMAPPED ? Access::Store
                                                  : Access::Load,
                  std::uint32_t(address));
    return false;
}

// A load or store on the scratchpad's page, which the emulator is told no one may touch so that
// each store and the first load of a run come here: the console has 1 KiB there, seen through
// kuseg and kseg0 only (its data cache; kseg1 bypasses it). (A load the emulator has already let
// through once is not seen again: 1F800400-1F800FFF then read as zeros, which no store could
// change.)
bool onScratchpad(uc_engine*, uc_mem_type type, std::uint64_t address64, int size, std::int64_t, void* data) {
    auto& s = *static_cast<Cpu::State*>(data);
    s.unswap();
    const auto address = std::uint32_t(address64);
    if (Bus::inScratchpad(address, size)) return true;
    s.memoryFault(type == UC_MEM_WRITE_PROT ? Cpu::State::Access::Store : Cpu::State::Access::Load, address);
    s.stale = true;
    return false;
}

// Each instruction as the emulator translates it, which it fetches from RAM marked as not
// executable only to call this: the check costs nothing while translated code runs. An
// instruction the console's CPU does not have is shown to the emulator as one that raises the
// console's exception, so that the instructions before it run as they would and the program stops
// exactly there; the word in RAM is put back before the next block runs. A fetch from anywhere but
// RAM (the scratchpad, kseg2) stops the program.
bool onFetch(uc_engine*, uc_mem_type, std::uint64_t address64, int, std::int64_t, void* data) {
    auto& s = *static_cast<Cpu::State*>(data);
    const auto address = std::uint32_t(address64);
    if (s.swapped && address == s.swapAt) return true; // translated again, as the emulator may
    s.unswap();
    std::uint8_t* at = s.ramAt(address);
    if (!at) {
        s.memoryFault(Cpu::State::Access::Fetch, address);
        return false;
    }
    ++s.translated;
    std::uint32_t insn = 0;
    ProgramMemory(s.ram).word(address, &insn);
    const OnConsole kind = onConsole(insn);
    if (kind == OnConsole::Run) return true;
    s.swapped = true;
    s.swapAt = address;
    std::memcpy(&s.swapWord, at, 4);
    const std::uint32_t stand = kind == OnConsole::Reserved ? kReservedWord : kUnusableWord;
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(stand >> (8 * i));
    return true;
}

void onException(uc_engine*, std::uint32_t number, void* data) {
    auto& s = *static_cast<Cpu::State*>(data);
    s.unswap();
    using Jump = Cpu::State::Jump;
    std::uint32_t pc = 0;
    std::uint32_t address = 0;
    switch (number) {
    case ExcTLBL:
    case ExcTLBS: {
        // kseg2: the first load (or store) of the block that reaches it, else the fetch from where
        // the block's jump led.
        using Access = Cpu::State::Access;
        const bool store = number == ExcTLBS;
        bool any = false;
        s.findInBlock(
            [&](std::uint32_t insn, std::uint32_t at) {
                const std::uint32_t op = insn >> 26;
                return op >= 0x20 && op <= 0x2E && isStore(insn) == store && s.dataAddress(at, &address) &&
                       address >= 0xC0000000u;
            },
            &any);
        if (any) return s.memoryFault(store ? Access::Store : Access::Load, address);
        const std::uint32_t last = s.blockEnd - 4;
        return s.memoryFault(Access::Fetch, s.lastJump(last).value_or(Jump{last, s.blockEnd}).target);
    }
    case ExcAdEL:
    case ExcAdES: {
        const bool store = number == ExcAdES;
        // The first aligned-only load (or store) of the block whose address is not aligned.
        bool any = false;
        pc = s.findInBlock(
            [&](std::uint32_t insn, std::uint32_t at) {
                const unsigned width = alignedWidth(insn);
                return width && isStore(insn) == store && s.dataAddress(at, &address) && address % width != 0;
            },
            &any);
        if (any) break;
        // Else the fetch from where a jump led: the jump ends the block that ran last, or the
        // one before when the emulator began a block at the unaligned address.
        const std::uint32_t last = (s.blockStart & 3) ? s.previousEnd - 4 : s.blockEnd - 4;
        const Jump jump = s.lastJump(last).value_or(Jump{last, s.blockStart});
        return s.stop(RunEnd::Stopped, 0,
                      "address error on instruction fetch at epc " + hex8(jump.target) + ", jump at " +
                          hex8(jump.at),
                      jump.target, AddressLoad);
    }
    case ExcSyscall:
        // The emulator has moved past it.
        pc = s.reg(UC_MIPS_REG_PC) - 4;
        break;
    case ExcBreak:
        pc = s.findInBlock(
            [](std::uint32_t insn, std::uint32_t) { return (insn >> 26) == 0 && (insn & 0x3F) == 0x0D; });
        break;
    case ExcOverflow:
        pc = s.findInBlock([&](std::uint32_t insn, std::uint32_t) {
            const std::uint32_t op = insn >> 26, funct = insn & 0x3F;
            const auto rs = std::int64_t(std::int32_t(s.reg(UC_MIPS_REG_0 + int((insn >> 21) & 31))));
            const auto rt = std::int64_t(std::int32_t(s.reg(UC_MIPS_REG_0 + int((insn >> 16) & 31))));
            std::int64_t result = 0;
            if (op == 0 && funct == 0x20)
                result = rs + rt;
            else if (op == 0 && funct == 0x22)
                result = rs - rt;
            else if (op == 8)
                result = rs + std::int16_t(insn & 0xFFFF);
            else
                return false;
            return result != std::int64_t(std::int32_t(result));
        });
        break;
    default:
        // Found while translating (an instruction the CPU does not have, or a coprocessor's): it
        // ends its block.
        pc = s.blockEnd > s.blockStart ? s.blockEnd - 4 : s.blockStart;
        break;
    }
    std::uint32_t insn = 0;
    const bool readable = ProgramMemory(s.ram).word(pc, &insn);
    const std::string at = " at epc " + hex8(pc);
    switch (number) {
    case ExcAdEL:
    case ExcAdES: {
        const bool store = number == ExcAdES;
        return s.stop(RunEnd::Stopped, 0,
                      std::string("address error on ") + (store ? "store" : "load") + at + ", address " +
                          hex8(address),
                      pc, store ? AddressStore : AddressLoad);
    }
    case ExcIBE:
        return s.stop(RunEnd::Stopped, 0, "bus error on instruction fetch" + at + ", address " + hex8(pc), pc,
                      BusFetch);
    case ExcDBE:
        s.dataAddress(pc, &address);
        return s.stop(RunEnd::Stopped, 0, "bus error on load or store" + at + ", address " + hex8(address),
                      pc, BusData);
    case ExcSyscall:
        return s.stop(RunEnd::Stopped, 0, "syscall instruction" + at, pc, SyscallCode);
    case ExcBreak: {
        // The compiler marks its checks by the code: 7 division by zero, 6 overflow.
        const std::uint32_t code = (insn >> 16) & 0x3FF;
        const char* meaning = code == 7 ? " (division by zero)" : code == 6 ? " (overflow)" : "";
        return s.stop(RunEnd::Stopped, 0, "break instruction, code " + std::to_string(code) + meaning + at,
                      pc, BreakCode);
    }
    case ExcCpU: {
        const std::uint32_t unit = (insn >> 26) & 3;
        return s.stop(RunEnd::Stopped, 0,
                      "coprocessor " + std::to_string(unit) + " instruction " + hex8(insn) +
                          " (not emulated)" + at,
                      pc, Unusable);
    }
    case ExcRI: {
        // COP2, LWC2, SWC2: the geometry engine's instructions.
        const std::uint32_t op = insn >> 26;
        const bool gte = readable && (op == 0x12 || op == 0x32 || op == 0x3A);
        return s.stop(
            RunEnd::Stopped, 0,
            gte ? "geometry engine (coprocessor 2) instruction " + hex8(insn) + " is not emulated" + at
                : "illegal instruction " + (readable ? hex8(insn) : std::string("(unreadable)")) + at,
            pc, Reserved);
    }
    case ExcOverflow:
        return s.stop(RunEnd::Stopped, 0, "arithmetic overflow" + at, pc, Overflow);
    default:
        return s.stop(RunEnd::Stopped, 0, "exception " + std::to_string(number) + at, pc, 0);
    }
}

} // namespace

// Makes the emulator over the bus's RAM and the scratchpad, with its hooks; empty when it runs,
// else why not.
std::string Cpu::State::open() {
    uc_err err = uc_open(UC_ARCH_MIPS, uc_mode(UC_MODE_MIPS32 | UC_MODE_LITTLE_ENDIAN), &uc);
    if (err != UC_ERR_OK) {
        uc = nullptr;
        return std::string("the CPU emulator does not start: ") + uc_strerror(err);
    }
    // The 4Kc is the library's plainest MIPS32 CPU: without MIPS16 or microMIPS a jump to an odd
    // address is an address error, as on the console, not a switch to another instruction set;
    // without an FPU coprocessor 1 is unusable. What else it has that the R3000A has not, onFetch
    // stops.
    err = uc_ctl_set_cpu_model(uc, UC_CPU_MIPS32_4KC);
    // The emulator itself sees kseg0 and kseg1 through to the physical addresses, as the console's
    // CPU does: RAM and the scratchpad are mapped once, at their physical addresses. RAM is not
    // executable for the emulator, so that it calls onFetch for each instruction it translates;
    // the scratchpad's page is not to be touched at all, so that onScratchpad sees its accesses.
    // Unicorn 2.0.1 (Debian 12) sends every store through its slow path, looking for translated
    // code to drop and allocating as it does so: about 950 host instructions a store, 1,250 into
    // a page that holds code, whatever the hooks or mappings here. That, not the hook on blocks,
    // bounds programs that write memory; later releases of the library skip the look for pages
    // without code.
    if (err == UC_ERR_OK) err = uc_mem_map_ptr(uc, 0, ProgramMemory::Size, UC_PROT_READ | UC_PROT_WRITE, ram);
    if (err == UC_ERR_OK) err = uc_mem_map_ptr(uc, Bus::ScratchpadBase, Bus::Page, UC_PROT_NONE, scratchpad);
    uc_hook hook;
    if (err == UC_ERR_OK)
        err = uc_hook_add(uc, &hook, UC_HOOK_BLOCK, reinterpret_cast<void*>(onBlock), this, 1, 0);
    if (err == UC_ERR_OK)
        err = uc_hook_add(uc, &hook, UC_HOOK_MEM_UNMAPPED, reinterpret_cast<void*>(onUnmapped), this, 1, 0);
    if (err == UC_ERR_OK)
        err = uc_hook_add(uc, &hook, UC_HOOK_MEM_READ_PROT | UC_HOOK_MEM_WRITE_PROT,
                          reinterpret_cast<void*>(onScratchpad), this, 1, 0);
    if (err == UC_ERR_OK)
        err = uc_hook_add(uc, &hook, UC_HOOK_MEM_FETCH_PROT, reinterpret_cast<void*>(onFetch), this, 1, 0);
    if (err == UC_ERR_OK)
        err = uc_hook_add(uc, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(onException), this, 1, 0);
    translated = 0;
    stale = false;
    if (err != UC_ERR_OK) return std::string("the CPU emulator cannot be set up: ") + uc_strerror(err);
    return {};
}

// The emulator made afresh with the program's registers, dropping all it translated.
std::string Cpu::State::renew() {
    std::uint32_t values[34];
    for (int i = 1; i < 32; ++i)
        values[i] = reg(UC_MIPS_REG_0 + i);
    values[0] = reg(UC_MIPS_REG_PC);
    values[32] = reg(UC_MIPS_REG_HI);
    values[33] = reg(UC_MIPS_REG_LO);
    uc_close(uc);
    uc = nullptr;
    std::string error = open();
    if (!error.empty()) return error;
    for (int i = 1; i < 32; ++i)
        setReg(UC_MIPS_REG_0 + i, values[i]);
    setReg(UC_MIPS_REG_PC, values[0]);
    setReg(UC_MIPS_REG_HI, values[32]);
    setReg(UC_MIPS_REG_LO, values[33]);
    return {};
}

bool Cpu::built() {
    return true;
}

Cpu::Cpu(Bus& bus) : m_state(std::make_unique<State>(bus)) {
    // A fresh CPU has always seen a cleared scratchpad: the monitor makes one every so many runs.
    bus.clearScratchpad();
    m_error = m_state->open();
}

Cpu::~Cpu() = default;

void Cpu::start(const Registers& registers) {
    State& s = *m_state;
    if (!s.uc) return;
    // Downloads wrote to RAM behind the emulator's back: what it translated before is stale, in
    // each window on RAM. (Dropping the whole cache instead takes the emulator a second or more.)
    for (std::uint32_t base : {0x00000000u, 0x80000000u, 0xA0000000u})
        uc_ctl_remove_cache(s.uc, std::uint64_t(base), std::uint64_t(base) + ProgramMemory::Size);
    for (int i = 1; i < 32; ++i)
        s.setReg(UC_MIPS_REG_0 + i, registers.gpr[i]);
    s.setReg(UC_MIPS_REG_RA, ReturnAddress);
    s.setReg(UC_MIPS_REG_HI, registers.hi);
    s.setReg(UC_MIPS_REG_LO, registers.lo);
    s.setReg(UC_MIPS_REG_PC, registers.pc);
    s.services.start();
}

RunEnd Cpu::run(std::uint64_t instructions, std::int64_t micros) {
    State& s = *m_state;
    if (!s.uc) return {RunEnd::Stopped, 0, m_error, 0, 0};
    s.ended = false;
    s.end = {};
    if (s.translated > kTranslatedLimit || s.stale) {
        m_error = s.renew();
        if (!s.uc) return {RunEnd::Stopped, 0, m_error, 0, 0};
    }
    std::uint32_t pc = s.reg(UC_MIPS_REG_PC);
    // The time bound is kept by the count: the emulator's own timeout starts a thread for every
    // slice. The count follows how fast the last slices ran.
    std::uint64_t count = instructions ? instructions : ~std::uint64_t(0);
    if (micros > 0)
        count = std::min(count, std::max<std::uint64_t>(10000, std::uint64_t(s.perMicro * double(micros))));
    s.executed = 0;
    s.budget = count;
    s.blockStart = s.blockEnd = s.previousStart = s.previousEnd = pc;
    // A call that has more to print goes on first; the program runs on once it has returned.
    if (s.services.waiting()) {
        s.served(s.services.goOn(s.callRegisters));
        if (s.ended) return s.end;
        if (s.services.waiting()) return {};
        pc = s.reg(UC_MIPS_REG_PC);
    }
    // The speed is measured in this thread's CPU time: on a busy host the wall clock would count
    // other programs' turns too, and shrink the slices until starting them costs more than running.
    const double began = threadMicros();
    uc_err err = UC_ERR_OK;
    for (;;) {
        s.entry = 0;
        // No program reaches an odd address by running: the slice ends by its count or a hook.
        err = uc_emu_start(s.uc, pc, 0xFFFFFFFFu, 0, 0);
        s.unswap();
        if (s.ended || err != UC_ERR_OK || !s.entry) break;
        if (s.entry == ReturnAddress) {
            s.ended = true;
            s.end = {RunEnd::Returned, s.reg(UC_MIPS_REG_V0), {}, ReturnAddress, 0};
            break;
        }
        s.served(s.services.enter(s.entry & 0xFFu, s.callRegisters));
        // Output waits for the line, as on the console.
        if (s.ended || s.services.waiting() || s.services.output().size() >= OutputLimit ||
            s.executed >= s.budget)
            break;
        pc = s.reg(UC_MIPS_REG_PC);
    }
    const double took = threadMicros() - began;
    // Only full slices tell the speed; a slice cut short by output or an end says nothing.
    if (!s.ended && err == UC_ERR_OK && took > 50 && s.services.output().size() < Cpu::OutputLimit)
        s.perMicro = std::clamp(0.5 * s.perMicro + 0.5 * double(count) / took, 1.0, 10000.0);
    const std::uint64_t run = s.executed;
    if (s.ended) {
        s.end.instructions = run;
        return s.end;
    }
    const std::uint32_t at = s.blockEnd > s.blockStart ? s.blockEnd - 4 : s.blockStart;
    if (err == UC_ERR_INSN_INVALID) {
        std::uint32_t insn = 0;
        ProgramMemory(s.ram).word(at, &insn);
        return {RunEnd::Stopped, 0,  "illegal instruction " + hex8(insn) + " at epc " + hex8(at), at,
                Reserved,        run};
    }
    if (err != UC_ERR_OK)
        return {RunEnd::Stopped,
                0,
                std::string("emulator error \"") + uc_strerror(err) + "\" at epc " + hex8(at),
                at,
                0,
                run};
    RunEnd slice;
    slice.instructions = run;
    return slice;
}

Registers Cpu::registers() const {
    Registers r;
    const State& s = *m_state;
    if (!s.uc) return r;
    for (int i = 0; i < 32; ++i)
        r.gpr[i] = s.reg(UC_MIPS_REG_0 + i);
    r.hi = s.reg(UC_MIPS_REG_HI);
    r.lo = s.reg(UC_MIPS_REG_LO);
    r.pc = s.reg(UC_MIPS_REG_PC);
    return r;
}

std::string Cpu::takeOutput() {
    return m_state->services.takeOutput();
}

#else // no emulator library in this build

struct Cpu::State {
    explicit State(Bus&) {}
};

bool Cpu::built() {
    return false;
}

Cpu::Cpu(Bus& bus)
    : m_state(std::make_unique<State>(bus)),
      m_error("the CPU is not available: this simulator was built without the Unicorn library") {}

Cpu::~Cpu() = default;

void Cpu::start(const Registers&) {}

RunEnd Cpu::run(std::uint64_t, std::int64_t) {
    return {RunEnd::Stopped, 0, m_error, 0, 0};
}

Registers Cpu::registers() const {
    return {};
}

std::string Cpu::takeOutput() {
    return {};
}

#endif

} // namespace yarozesim
