// A batch line's fields and numbers, as sending a line reads them.
#include "DownloadRules.h"
#include "Fields.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString line = fuzzText(data, size);
    const kelvane::link::BatchLine fields = kelvane::link::BatchLine::parse(line);
    (void)kelvane::common::hex2int(fields.address);
    for (int n = 0; n < 4; ++n)
        (void)kelvane::common::getfield(n, line, QLatin1Char(size ? char(data[0]) : '@'));
    (void)kelvane::common::changeExtension(line, QStringLiteral(".mak"));
    return 0;
}
