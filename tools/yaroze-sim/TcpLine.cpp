/*
 * Serves the line over a nonblocking TCP listener on loopback. The constructor binds and listens;
 * on failure it leaves the reason in m_error and m_listen at -1. On success it names the device
 * from the port actually bound. accept() takes a pending connection only while none is held,
 * closing any other at once, and hangUp() frees the slot for the next.
 */
#include "TcpLine.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace yarozesim {

TcpLine::TcpLine(int port) {
    // Nonblocking, so accept() returns at once when no PC is waiting; close-on-exec keeps child
    // processes from holding the socket.
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listen < 0) {
        m_error = std::string("cannot make a socket: ") + std::strerror(errno);
        return;
    }
    const int on = 1;
    // Lets a restarted simulator bind the same port while old connections still linger.
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    // getsockname reads back the port the kernel chose, so with port 0 the device names the real
    // port and not ":0".
    socklen_t length = sizeof address;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 4) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        m_error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(m_listen);
        // -1 is what listening() reports as failure; the destructor then skips the close.
        m_listen = -1;
        return;
    }
    m_device = "socket://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

TcpLine::~TcpLine() {
    hangUp();
    if (m_listen >= 0) ::close(m_listen);
}

Line::Accepted TcpLine::accept() {
    const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // On the nonblocking socket this covers no PC waiting as well as an error.
    if (fd < 0) return Accepted::Nothing;
    // One PC at a time: a second connection is accepted only to be closed, so it sees a hang-up
    // instead of waiting in the backlog.
    if (m_connection >= 0) {
        ::close(fd);
        return Accepted::TurnedAway;
    }
    // The monitor's echoes go out a byte at a time: none may wait for the next.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    m_connection = fd;
    return Accepted::Connected;
}

void TcpLine::hangUp() {
    if (m_connection >= 0) ::close(m_connection);
    // Reset even when nothing was open, so ok() and fd() report no connection and the next
    // accept() may connect.
    m_connection = -1;
}

} // namespace yarozesim
