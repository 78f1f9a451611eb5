#pragma once

namespace kelvane::common {

// What came of the question before a build or a close whether to save the editor's text first.
enum class SaveFirst {
    NotModified, // nothing unsaved: nothing was asked
    Saved,       // the user chose to save, and the text was written
    BuildAsIs,   // the user chose not to save: the build does not see the edits, the close lets them go
    Cancelled    // the user cancelled, or the save did not happen: no build, no close
};

} // namespace kelvane::common
