#pragma once

#include <cstdint>

namespace yarozesim {

// The simulator's time: microseconds of the host's steady clock.
using Micros = std::int64_t;

// How long one byte takes on the line at rate bits per second: a start bit, eight data bits and a
// stop bit.
constexpr Micros byteMicros(int rate) {
    return 10'000'000 / rate;
}

// The earliest time something is due, which the simulator's loop sleeps until: a byte to take or
// give, the next slice of the program. None yet: -1, the loop waits for the line alone.
class Wake {
public:
    // Something is due at when.
    void at(Micros when) { m_when = m_when < 0 || when < m_when ? when : m_when; }
    Micros when() const { return m_when; }

private:
    Micros m_when = -1;
};

// The running program's slices, between which the line is served: SliceMicros of the host's time
// each, as fast as the host runs, or with a cap (--cpu-mhz) a slice's worth of instructions at that
// rate and no more than one slice per SliceMicros.
class CpuSlices {
public:
    static constexpr Micros SliceMicros = 2000;

    // mhz: millions of instructions a second at most; 0: no cap.
    explicit CpuSlices(int mhz) : m_mhz(mhz) {}

    // When the next slice may start.
    Micros due(Micros now) const { return m_mhz > 0 ? m_due : now; }
    // Whether a slice may start now; if so, *instructions is its count (0: no count, the time
    // alone bounds it), and the next one is due a slice later.
    bool take(Micros now, std::uint64_t* instructions);

private:
    int m_mhz;
    Micros m_due = 0;
};

} // namespace yarozesim
