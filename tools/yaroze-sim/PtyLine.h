#pragma once

#include "Line.h"

#include <string>

namespace yarozesim {

// The simulator's end of a pseudo-terminal. The PC opens the other end, the device path, as its
// serial port. The simulator keeps that end open too, so the line survives the PC closing its
// port, and reads the line settings the PC gave it from there.
class PtyLine : public Line {
public:
    PtyLine();
    ~PtyLine() override;
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    bool ok() const override { return m_master >= 0; }
    int fd() const override { return m_master; }
    const std::string& device() const override { return m_device; }
    const std::string& error() const { return m_error; }

    // The speed the PC's end shows while nobody has it open: the simulator sets it at start, and
    // the PC's serial layer puts it back when it closes the port.
    static constexpr int ClosedRate = 50;

    // The speed the PC has set on its end, in bits per second; 0 when unknown.
    int pcRate() const override;
    // Closes both ends: the PC sees its device hang up.
    void hangUp() override;

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_device;
    std::string m_error;
};

} // namespace yarozesim
