#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace yarozesim {

// The console's RAM as a program addresses it: 2 MiB seen at 00000000 (kuseg), 80000000 (kseg0)
// and A0000000 (kseg1).
class ProgramMemory {
public:
    static constexpr std::uint32_t Size = 2u * 1024u * 1024u;

    explicit ProgramMemory(const std::uint8_t* ram) : m_ram(ram) {}

    // Whether address is in RAM through one of its three windows; *offset is then its offset.
    static bool inRam(std::uint32_t address, std::uint32_t* offset);
    bool byte(std::uint32_t address, std::uint8_t* value) const;
    bool word(std::uint32_t address, std::uint32_t* value) const;
    // The text up to its 0 byte, at most limit bytes; false with *bad the first address outside RAM.
    bool text(std::uint32_t address, std::string* out, std::uint32_t* bad, std::size_t limit = 65536) const;

private:
    const std::uint8_t* m_ram;
};

// The console's memory map, as the CPU, the monitor's downloads and its control commands reach it:
// the RAM (ProgramMemory's windows), the 1 KiB scratchpad at 1F800000, and the hardware around them
// that is not emulated (Devices), where an access stops the program with a line that names it. The
// simulator makes one and hands it to the monitor and the CPU, so that neither owns the memory the
// other writes.
class Bus {
public:
    static constexpr std::uint32_t RamSize = ProgramMemory::Size;
    static constexpr std::uint32_t ScratchpadBase = 0x1F800000u;
    static constexpr std::uint32_t ScratchpadSize = 1024;
    // The host page the RAM and the scratchpad are aligned to, as the CPU's emulator maps them.
    static constexpr std::uint32_t Page = 4096;

    Bus();

    // The RAM, RamSize bytes from physical address 0, page-aligned.
    std::uint8_t* ram() { return m_ram.get(); }
    const std::uint8_t* ram() const { return m_ram.get(); }
    ProgramMemory memory() const { return ProgramMemory(m_ram.get()); }
    // The page that holds the scratchpad (its first ScratchpadSize bytes), page-aligned.
    std::uint8_t* scratchpadPage() { return m_scratchpad.get(); }
    // Clears the scratchpad, as a fresh CPU sees it.
    void clearScratchpad();

    // Whether count bytes from address (any window, its top three bits dropped) lie in RAM: the
    // monitor's rule for a download, checked before its first block.
    static bool fits(std::uint32_t address, std::uint64_t count);
    // Writes a download's bytes at address (its top three bits dropped); fits() has said yes.
    void write(std::uint32_t address, const std::uint8_t* bytes, std::size_t length);
    // The length bytes from address (its top three bits dropped); fits() has said yes.
    std::string read(std::uint32_t address, std::size_t length) const;

    // Whether a program's access of size bytes at address lies in the scratchpad: through kuseg
    // and kseg0 only (the console's data cache; kseg1 bypasses it).
    static bool inScratchpad(std::uint32_t address, int size);

    enum class Access { Fetch, Load, Store };
    // The stop line of an access that neither RAM nor the scratchpad answers: the console's device
    // there named ("graphics (GPU) 1F801810-1F801817 is not emulated: store at epc ..."), else a
    // bus error. epc is where the program stopped.
    static std::string faultText(Access access, std::uint32_t address, std::uint32_t epc);

private:
    struct Free {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t[], Free> m_ram;
    std::unique_ptr<std::uint8_t[], Free> m_scratchpad;
};

} // namespace yarozesim
