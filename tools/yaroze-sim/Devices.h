#pragma once

#include <cstdint>
#include <string>

namespace yarozesim {

// The console's hardware that the simulator does not emulate, by address: a program that touches it
// is stopped with a line that names it.
struct Device {
    const char* name;
    std::uint32_t first;
    std::uint32_t last;
};

// The device at a program address (kuseg, kseg0 or kseg1 alike); nullptr when the address is none
// of the console's hardware.
const Device* deviceAt(std::uint32_t address);

// "graphics (GPU) 1F801810-1F801817", as the stop line names it.
std::string deviceText(const Device& device);

} // namespace yarozesim
