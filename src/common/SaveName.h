#pragma once

#include <QString>

// The name a save dialog gives back. The default extension is added only where the user asked for
// a kind of file: the chosen filter names an extension ("*.C") and the typed name has none of its
// own. A filter that takes any extension ("*.*", "AUTO*.*", "*") keeps the name as typed, so a
// script saved as "auto" with "All Files" stays "auto".
namespace kelvane::common {

// Whether filter pair `chosen` (0-based) of filter, in the "Text|pattern;pattern|Text|pattern" form,
// has a pattern that takes any extension (ends in ".*" or is "*"). An index outside the filter
// counts as taking any.
bool takesAnyExtension(const QString& filter, int chosen);

// The path a save dialog returns for typed (a path as the dialog made it) with filter pair chosen of
// filter selected: typed with "." and defaultExt (given without the dot) appended when the filter
// does not take any extension, defaultExt is not empty and typed has no extension (from the last "."
// after the last separator); typed as it is otherwise.
QString savedPath(const QString& filter, int chosen, const QString& typed, const QString& defaultExt);

} // namespace kelvane::common
