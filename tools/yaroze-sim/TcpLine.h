#pragma once

#include "Line.h"

#include <string>

namespace yarozesim {

// The monitor served over TCP on 127.0.0.1, as a serial-to-network server in raw mode serves a real
// one: each byte of the connection is a byte of the line. One PC at a time; while one is connected
// the others are turned away at once, and once it leaves the next may connect. TCP carries no line
// speed, so the PC's end has none.
class TcpLine : public Line {
public:
    // Listens on port; 0 takes any free one.
    explicit TcpLine(int port);
    ~TcpLine() override;
    TcpLine(const TcpLine&) = delete;
    TcpLine& operator=(const TcpLine&) = delete;

    bool listening() const { return m_listen >= 0; }
    const std::string& error() const { return m_error; }

    bool ok() const override { return m_connection >= 0; }
    int fd() const override { return m_connection; }
    const std::string& device() const override { return m_device; }
    int pcRate() const override { return 0; }
    void hangUp() override;

    bool hasSpeed() const override { return false; }
    int listenFd() const override { return m_listen; }
    Accepted accept() override;

private:
    int m_listen = -1;
    int m_connection = -1;
    std::string m_device;
    std::string m_error;
};

} // namespace yarozesim
