// The settings records read from whatever "defs.dat" and "cols.dat" hold.
#include "FuzzInput.h"
#include "base/TextFile.h"
#include "common/Settings.h"

using namespace kelvane::common;

using namespace kelvane::base;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    try {
        const SettingsRecord record = SettingsRecord::decode(bytes);
        (void)record.fontname();
        if (SettingsRecord::decode(record.encode()).encode() != record.encode())
            __builtin_trap(); // a record written back reads the same
    } catch (const IoError&) {
    }
    try {
        const StyleTable table = StyleTable::decode(bytes);
        if (table.encode().size() != StyleTable::Size) __builtin_trap();
    } catch (const IoError&) {
    }
    return 0;
}
