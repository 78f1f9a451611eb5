// Random bytes loaded into the simulated console and run as a program for a bounded number of
// instructions: whatever they do, the simulator neither crashes nor hangs, and the monitor is back
// at its prompt afterwards.
#include "Monitor.h"

#include <cstdio>
#include <string>

using yarozesim::Monitor;

namespace {

void type(Monitor& monitor, const std::string& bytes) {
    for (unsigned char c : bytes)
        monitor.receive(c);
}

// A binary write of the bytes at address, as the PC sends it.
void download(Monitor& monitor, std::uint32_t address, const std::uint8_t* data, std::size_t size) {
    type(monitor, "bwr\r");
    std::string header(1, '\x01');
    for (std::uint32_t v : {address, std::uint32_t(size)})
        for (int shift = 24; shift >= 0; shift -= 8)
            header += char((v >> shift) & 0xFF);
    type(monitor, header);
    for (std::size_t at = 0; at < size; at += Monitor::BlockData) {
        std::string block(Monitor::BlockData, '\0');
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i < Monitor::BlockData && at + i < size; ++i)
            block[i] = char(data[at + i]);
        for (char c : block)
            sum = std::uint8_t(sum + std::uint8_t(c));
        type(monitor, '\x02' + block + char(sum));
    }
}

} // namespace

// The emulator keeps what it translated from one input to the next, so every input allocates
// more than it frees, and the leak scan that this sets off walks the emulator's whole memory each
// time: a run would do a few inputs a second. Leaks of the simulator's own code are the sanitizer
// test build's to find.
extern "C" int __lsan_is_turned_off() {
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One console for all inputs, as one simulator runs program after program.
    static yarozesim::Bus bus;
    static Monitor monitor(bus, 115200, {}, "fuzz", 0);
    if (size == 0 || size > 64 * 1024) return 0;
    download(monitor, 0x80140000u, data, size);
    // The first bytes also choose the registers the program starts with.
    char command[64];
    std::snprintf(command, sizeof command, "sr a0 %X\rsr sp 801FFFF0\rsr epc 80140000\rgo\r",
                  unsigned(data[0]) << 24 | unsigned(size));
    type(monitor, command);
    for (int slice = 0; slice < 8 && monitor.running(); ++slice)
        monitor.runSlice(20000, 0);
    if (monitor.running()) type(monitor, std::string(1, char(Monitor::Break)));
    if (monitor.running()) __builtin_trap();
    monitor.actions().clear();
    (void)monitor.takeEvents();
    return 0;
}
