#pragma once

#include "Cpu.h"

#include <cstdint>
#include <map>
#include <string>

namespace yarozesim {

// How a C library service ended.
struct ServiceEnd {
    enum Kind {
        NotServed, // no such service here: the call stops as any unserved call does
        Returned,  // the registers hold the result and where the program goes on
        Stopped,   // the program stops: what says why, cause is the exception code dr shows
    };
    Kind kind = NotServed;
    std::string what;
    std::uint32_t cause = 0;
};

// The console's C library services of its A0 table that Kelvane's headers use: strings and memory,
// conversions, rand, the heap, setjmp and longjmp, with the console's own results and the quirks
// its programs see (docs/serial.md lists them). The rand seed and the heap are the console's state:
// they last from one program run to the next, as they do on the console, until the program sets
// them again (srand, InitHeap).
class CLibrary {
public:
    // Serves A(number) for a program whose registers are r (arguments in a0-a3, return address in
    // ra) over the console's RAM (ProgramMemory::Size bytes): on Returned, v0 holds the result and
    // pc where the program goes on, and a longjmp has put back the registers it saved.
    ServiceEnd serve(std::uint32_t number, Registers* r, std::uint8_t* ram);

    // The heap's blocks (address and size), for tests and for the stop line of a bad free.
    const std::map<std::uint32_t, std::uint32_t>& blocks() const { return m_blocks; }

private:
    std::uint32_t malloc(std::uint32_t size);
    bool free(std::uint32_t block);

    std::uint32_t m_seed = 1;
    std::uint32_t m_heapStart = 0;
    std::uint32_t m_heapEnd = 0;
    std::map<std::uint32_t, std::uint32_t> m_blocks; // start -> size, each a multiple of 4
};

} // namespace yarozesim
