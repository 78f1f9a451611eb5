#pragma once

namespace kelvane::base {

// The longest line a log shows in one piece. A line that never ends is cut every LineLimit
// characters, in the serial log and in the build's output alike, so that neither reading it nor
// laying it out grows with its length: one line of hundreds of megabytes would otherwise hold a
// core for minutes and then crash the text layout.
constexpr int LineLimit = 1024;

} // namespace kelvane::base
