#include "Timing.h"

#include <algorithm>

namespace yarozesim {

bool CpuSlices::take(Micros now, std::uint64_t* instructions) {
    if (m_mhz <= 0) {
        *instructions = 0;
        return true;
    }
    if (m_due > now) return false;
    // A slice's worth of instructions at the asked rate; the time bound keeps the line served on a
    // host slower than that.
    *instructions = std::uint64_t(m_mhz) * std::uint64_t(SliceMicros);
    m_due = std::max(m_due, now) + SliceMicros;
    return true;
}

} // namespace yarozesim
