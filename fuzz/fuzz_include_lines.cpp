// The file schema derived from a source file's include lines.
#include "FuzzInput.h"
#include "app/IncludeSchema.h"
#include "base/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QStringList lines = kelvane::base::splitTextLines(fuzzBytes(data, size));
    const QStringList schema = kelvane::app::schemaFromSource(
        QStringLiteral("main.c"), lines, [](const QString& name) { return name.size() % 2 == 0; });
    if (schema.isEmpty()) __builtin_trap(); // the main file is always entry 0
    return 0;
}
