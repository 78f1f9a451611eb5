/*
 * Implements the RAM windows and the byte, word and text reads on them, the bus's zeroed
 * page-aligned buffers, the download write and read with the top three address bits dropped, the
 * scratchpad test and the stop line for other addresses.
 */
#include "Bus.h"

#include "Devices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace yarozesim {

// Only the top three bits 000, 100 and 101 pass, and the rest must fall below 2 MiB. For example,
// A0000010 gives offset 10, C0000000 is refused, and 80200000 is refused because its low part
// equals Size.
bool ProgramMemory::inRam(std::uint32_t address, std::uint32_t* offset) {
    const std::uint32_t top = address & 0xE0000000u;
    if (top != 0 && top != 0x80000000u && top != 0xA0000000u) return false;
    const std::uint32_t low = address & 0x1FFFFFFFu;
    if (low >= Size) return false;
    *offset = low;
    return true;
}

bool ProgramMemory::byte(std::uint32_t address, std::uint8_t* value) const {
    std::uint32_t offset = 0;
    if (!inRam(address, &offset)) return false;
    *value = m_ram[offset];
    return true;
}

bool ProgramMemory::word(std::uint32_t address, std::uint32_t* value) const {
    std::uint32_t offset = 0;
    // Unaligned words are refused, and an aligned offset below the aligned Size keeps all four
    // bytes in RAM; the bytes are assembled little-endian.
    if ((address & 3) || !inRam(address, &offset)) return false;
    *value = std::uint32_t(m_ram[offset]) | std::uint32_t(m_ram[offset + 1]) << 8 |
             std::uint32_t(m_ram[offset + 2]) << 16 | std::uint32_t(m_ram[offset + 3]) << 24;
    return true;
}

bool ProgramMemory::text(std::uint32_t address, std::string* out, std::uint32_t* bad,
                         std::size_t limit) const {
    out->clear();
    // Reaching limit without a 0 byte still succeeds, with out holding the limit bytes read; on
    // failure, out keeps the bytes before the bad address.
    for (std::size_t i = 0; i < limit; ++i) {
        std::uint8_t c = 0;
        if (!byte(address + std::uint32_t(i), &c)) {
            *bad = address + std::uint32_t(i);
            return false;
        }
        if (c == 0) break;
        *out += char(c);
    }
    return true;
}

namespace {

std::uint8_t* pageAligned(std::size_t size) {
    // Both callers pass a multiple of Page, as aligned_alloc requires; the buffer is zeroed.
    auto* bytes = static_cast<std::uint8_t*>(std::aligned_alloc(Bus::Page, size));
    std::memset(bytes, 0, size);
    return bytes;
}

} // namespace

Bus::Bus() : m_ram(pageAligned(RamSize)), m_scratchpad(pageAligned(Page)) {}

void Bus::clearScratchpad() {
    std::memset(m_scratchpad.get(), 0, Page);
}

bool Bus::fits(std::uint32_t address, std::uint64_t count) {
    // Summed in 64 bits so a huge count cannot wrap. For example, 801FFF00 with 0x100 bytes gives
    // 1FFF00 + 100 = 200000, exactly RamSize, so it fits.
    const std::uint64_t physical = address & 0x1FFFFFFFu;
    return physical + count <= RamSize;
}

void Bus::write(std::uint32_t address, const std::uint8_t* bytes, std::size_t length) {
    std::copy_n(bytes, length, m_ram.get() + (address & 0x1FFFFFFFu));
}

std::string Bus::read(std::uint32_t address, std::size_t length) const {
    const std::uint8_t* at = m_ram.get() + (address & 0x1FFFFFFFu);
    return std::string(at, at + length);
}

bool Bus::inScratchpad(std::uint32_t address, int size) {
    const std::uint32_t window = address >> 29;
    // Below ScratchpadBase the subtraction wraps to a huge offset and fails the range test. For
    // example, 1F8003FE with size 4 gives offset 3FE, and 3FE + 4 = 402 exceeds 400, so it is
    // refused.
    const std::uint32_t offset = (address & 0x1FFFFFFFu) - ScratchpadBase;
    return (window == 0 || window == 4) && offset < ScratchpadSize &&
           offset + std::uint32_t(size) <= ScratchpadSize;
}

std::string Bus::faultText(Access access, std::uint32_t address, std::uint32_t epc) {
    char where[48];
    std::snprintf(where, sizeof where, " at epc %08X, address %08X", epc, address);
    const char* what = access == Access::Fetch   ? "instruction fetch"
                       : access == Access::Store ? "store"
                                                 : "load";
    // An address inside a known device's range names that device; any other address is reported as
    // a plain bus error.
    if (const Device* device = deviceAt(address))
        return deviceText(*device) + " is not emulated: " + what + where;
    return std::string("bus error on ") + what + where;
}

} // namespace yarozesim
