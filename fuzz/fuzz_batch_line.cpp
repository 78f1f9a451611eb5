// A batch line's fields and numbers, as sending a line reads them, and the line split into all its
// fields at once, which must give what getfield gives field by field.
#include "FuzzInput.h"
#include "base/Fields.h"
#include "link/DownloadRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kelvane::base::getfield;
    const QString line = fuzzText(data, size);
    const kelvane::link::BatchLine fields = kelvane::link::BatchLine::parse(line);
    (void)kelvane::base::hex2int(fields.address);
    const QChar separator = QLatin1Char(size ? char(data[0]) : '@');
    const QList<kelvane::base::FieldSpan> spans = kelvane::base::fieldSpans(line, separator);
    if (spans.isEmpty()) __builtin_trap(); // field 0 never fails
    const auto spanText = [&](int n) { return line.mid(spans[n].start, spans[n].length); };
    for (int n = 0; n < 4; ++n)
        if (getfield(n, line, separator) != (n < spans.size() ? spanText(n) : QStringLiteral("fail")))
            __builtin_trap();
    const int last = int(spans.size()) - 1;
    if (getfield(last, line, separator) != spanText(last) ||
        getfield(last + 1, line, separator) != QLatin1String("fail"))
        __builtin_trap();
    (void)kelvane::base::changeExtension(line, QStringLiteral(".mak"));
    return 0;
}
