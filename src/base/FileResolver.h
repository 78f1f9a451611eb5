#pragma once

#include <QString>

namespace kelvane::base {

// Finds the file that name means in dir. Names from schema entries, batch lines and scripts may
// use "\" as a separator and were often written on a system that ignores case: "\" is taken as a
// separator, and when no file has the exact name each path component is matched without regard to
// case. An absolute name is resolved from its root. Returns the existing path found, or the
// exact path (dir joined with name, separators native) when nothing matches, so that opening it
// fails with the usual "File not found".
QString resolveFile(const QString& dir, const QString& name);

} // namespace kelvane::base
