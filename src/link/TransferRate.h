#pragma once

#include <QString>

// How fast a transfer goes and how long it has left, as the window's state line and the console
// program's progress show it.
namespace kelvane::link {

struct TransferEstimate {
    double bytesPerSecond = 0; // 0 until something has gone in measurable time
    double secondsLeft = -1;   // -1 while unknown
};

// From done of total bytes after seconds.
TransferEstimate estimateTransfer(qint64 done, qint64 total, double seconds);

// A rate as people read it: "640 B/s", "11.2 KiB/s", "1.5 MiB/s".
QString rateText(double bytesPerSecond);

// A time as a clock reads it: "0:03", "12:40", "1:02:05" (whole seconds, rounded up).
QString durationText(double seconds);

} // namespace kelvane::link
