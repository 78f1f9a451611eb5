#pragma once

namespace kelvane::common {

// What came of the question before a build whether to save the editor's text first.
enum class SaveFirst {
    NotModified, // nothing unsaved: nothing was asked
    Saved,       // the user chose to save, and the text was written
    BuildAsIs,   // the user chose to build without saving: the build does not see the edits
    Cancelled    // the user cancelled, or the save did not happen: no build
};

} // namespace kelvane::common
