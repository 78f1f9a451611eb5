// The function list built from whatever a source file holds.
#include "FuzzInput.h"
#include "base/TextFile.h"
#include "editor/JumpRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = kelvane::base::splitTextLines(fuzzBytes(data, size));
    kelvane::editor::JumpList list;
    kelvane::editor::appendJumps(lines, list);
    kelvane::editor::appendJumps(lines, list); // a rebuild on top of an existing list
    if (list.headers.size() != list.lines.size()) __builtin_trap();
    for (int line : list.lines)
        if (line < 0 || line >= lines.size()) __builtin_trap();
    return 0;
}
