#include "Devices.h"

#include <cstdio>
#include <iterator>

namespace yarozesim {

namespace {

// The console's physical address map outside its RAM. The 1 KiB scratchpad at 1F800000 is not
// here: the simulator gives programs that one as memory.
const Device kDevices[] = {
    {"expansion port", 0x1F000000u, 0x1F7FFFFFu},
    {"memory control", 0x1F801000u, 0x1F80103Fu},
    {"controllers and memory cards", 0x1F801040u, 0x1F80104Fu},
    {"serial port", 0x1F801050u, 0x1F80105Fu},
    {"memory control", 0x1F801060u, 0x1F801063u},
    {"interrupt control", 0x1F801070u, 0x1F801077u},
    {"DMA", 0x1F801080u, 0x1F8010FFu},
    {"timers", 0x1F801100u, 0x1F80112Fu},
    {"CD", 0x1F801800u, 0x1F801803u},
    {"graphics (GPU)", 0x1F801810u, 0x1F801817u},
    {"video decoder (MDEC)", 0x1F801820u, 0x1F801827u},
    {"sound (SPU)", 0x1F801C00u, 0x1F801FFFu},
    {"expansion port 2", 0x1F802000u, 0x1F802FFFu},
    {"BIOS ROM", 0x1FC00000u, 0x1FC7FFFFu},
    {"cache control", 0xFFFE0000u, 0xFFFE01FFu},
};

} // namespace

const Device* deviceAt(std::uint32_t address) {
    // kseg0 and kseg1 see the physical addresses through their top three bits.
    const std::uint32_t physical =
        address >= 0x80000000u && address < 0xC0000000u ? address & 0x1FFFFFFFu : address;
    for (const Device& d : kDevices)
        if (physical >= d.first && physical <= d.last) return &d;
    return nullptr;
}

std::string deviceText(const Device& device) {
    char range[32];
    std::snprintf(range, sizeof range, " %08X-%08X", device.first, device.last);
    return device.name + std::string(range);
}

} // namespace yarozesim
