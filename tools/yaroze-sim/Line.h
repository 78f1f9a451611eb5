#pragma once

#include <string>

namespace yarozesim {

// The simulator's end of the line the PC talks over: a pseudo-terminal, or a TCP connection.
class Line {
public:
    virtual ~Line() = default;

    // Whether bytes can be read and written now.
    virtual bool ok() const = 0;
    virtual int fd() const = 0;
    // What the PC opens: a device path, or socket://HOST:PORT.
    virtual const std::string& device() const = 0;
    // The speed the PC has set on its end, in bits per second; 0 when unknown or when the line has
    // none.
    virtual int pcRate() const = 0;
    // Ends the PC's connection: it sees its device hang up.
    virtual void hangUp() = 0;

    // Whether the PC sets a speed on this line at all; over TCP it cannot.
    virtual bool hasSpeed() const { return true; }
    // A socket to watch for PCs that want to connect; -1 when there is none.
    virtual int listenFd() const { return -1; }
    enum class Accepted { Nothing, Connected, TurnedAway };
    // Takes a PC waiting on listenFd: it becomes the line when there is none, else it is turned away.
    virtual Accepted accept() { return Accepted::Nothing; }
};

} // namespace yarozesim
