// A ".BSF" file read into the list, and a SIOCONS script imported from the same bytes.
#include "FuzzInput.h"
#include "base/TextFile.h"
#include "link/ScriptImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = kelvane::base::splitTextLines(fuzzBytes(data, size));
    if (kelvane::base::splitTextLines(kelvane::base::joinTextLines(lines)) != lines)
        __builtin_trap(); // a saved list must read back as the same lines
    (void)kelvane::link::importScript(lines);
    return 0;
}
