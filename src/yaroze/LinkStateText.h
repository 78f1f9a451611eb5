#pragma once

#include <QString>

// The line on the SIOCons page that says how the link stands: which device at which rate, the port
// open or closed, connected or not, and during a transfer the file, how far, how fast and how long
// it has left.
namespace kelvane::yaroze {

struct LinkState {
    int comPort = 0;        // COMM n; 0 for none
    QString device;         // what COMM n stands for
    int rate = 0;           // bit/s
    bool open = false;      // the port
    bool connected = false; // the user connected to the Yaroze (Connect), not the line's state
    // The file being sent; empty when nothing is.
    QString file;
    qint64 done = 0;
    qint64 total = 0;
    double seconds = 0; // since the file began
};

// The parts joined by " · ": "COMM n (device)" or "No port", the rate, "port closed" (and nothing
// more) or "port open" and "connected" / "not connected"; while a file is sent, "sending FILE P%"
// with P the whole per cent of done over total, kept within 0 to 100 and 100 for an empty file
// (nothing of it is left), then, once bytes have gone in measurable time, the rate (rateText: B/s
// below 1024, KiB/s from 1024 bytes a second, MiB/s from 1 MiB) and "T left" (durationText: m:ss,
// and h:mm:ss from a whole hour on).
QString linkStateText(const LinkState& state);

} // namespace kelvane::yaroze
