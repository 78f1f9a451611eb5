#pragma once

#include <cstdint>
#include <functional>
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

// The console's printf, as much as programs use of it: %d %i %u %x %X %s %c %p %%, a width, and the
// flags "-" (left-justify) and "0" (pad with zeros); an "l" or "h" before the conversion is read and
// ignored (every int is 32 bits). argument(i) gives the i-th argument after the format. Anything
// else after "%" is printed as it stands. False when the format or a string argument runs outside
// RAM, with *bad that address, or when argument() answers false (it says where itself).
bool formatPrintf(const ProgramMemory& memory, std::uint32_t format,
                  const std::function<bool(int index, std::uint32_t* value)>& argument, std::string* out,
                  std::uint32_t* bad);

// The calls served, by table (0xA0, 0xB0, 0xC0) and number in t1.
enum class Call { None, PutChar, PutString, Printf, Exit };
Call callAt(std::uint32_t table, std::uint32_t number);

// "A(3Fh)": how the stop line names a call.
std::string callName(std::uint32_t table, std::uint32_t number);

} // namespace yarozesim
