#include "PtyLine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// The kernel's termios2 carries the exact speed a custom rate (14400, 28800, 33600) was set with.
// Its header clashes with <termios.h>, so the structure is spelt out here.
struct termios2 {
    tcflag_t c_iflag;
    tcflag_t c_oflag;
    tcflag_t c_cflag;
    tcflag_t c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed;
    speed_t c_ospeed;
};
#ifndef TCGETS2
#define TCGETS2 _IOR('T', 0x2A, struct termios2)
#endif
#ifndef BOTHER
#define BOTHER 0010000
#endif

namespace yarozesim {

namespace {

int standardRate(speed_t code) {
    switch (code) {
    case B50:
        return 50;
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 0;
    }
}

} // namespace

PtyLine::PtyLine() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        m_error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        hangUp();
        return;
    }
    m_device = ptsname(m_master);
    m_slave = ::open(m_device.c_str(), O_RDWR | O_NOCTTY);
    if (m_slave < 0) {
        m_error = "cannot open " + m_device + ": " + std::strerror(errno);
        hangUp();
        return;
    }
    // Raw on both ends: no echo, no line editing, no CR/LF mapping before the PC sets its own.
    termios tio{};
    for (int fd : {m_master, m_slave}) {
        tcgetattr(fd, &tio);
        cfmakeraw(&tio);
        if (fd == m_slave) cfsetspeed(&tio, B50);
        tcsetattr(fd, TCSANOW, &tio);
    }
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyLine::~PtyLine() {
    hangUp();
}

int PtyLine::pcRate() const {
    if (m_slave < 0) return 0;
    termios2 tio{};
    if (ioctl(m_slave, TCGETS2, &tio) != 0) return 0;
    if ((tio.c_cflag & CBAUD) == BOTHER) return int(tio.c_ospeed);
    return standardRate(tio.c_cflag & CBAUD);
}

void PtyLine::hangUp() {
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
    m_slave = m_master = -1;
}

} // namespace yarozesim
