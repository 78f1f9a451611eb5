#pragma once

#include "link/TransferRate.h"

#include <QString>

// How the console program shows a file going to the target: a bar redrawn in place on a terminal,
// and plain lines where standard error is a file or a pipe.
namespace kelvane::siocons {

// "main.exe  [##########          ]  50%   11.2 KiB/s  0:03 left" in width columns at most (the bar
// takes what the rest leaves); the rate and time left are left out until secondsSoFar is known.
QString progressBar(const QString& name, qint64 done, qint64 total, double secondsSoFar, int width = 80);

// The plain line when a file starts and when it is over.
QString startLine(const QString& what, const QString& name, qint64 size);
QString doneLine(const QString& name, qint64 size, double seconds);

} // namespace kelvane::siocons
