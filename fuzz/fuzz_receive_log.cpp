// The transfer log built from arbitrary bytes of a target, arriving in pieces of any size.
#include "FuzzInput.h"
#include "link/LineAssembler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QByteArray bytes = fuzzBytes(data + 1, size - 1);
    const int piece = 1 + data[0] % 64;
    kelvane::link::LineAssembler assembler;
    for (int at = 0; at < bytes.size(); at += piece)
        for (const QString& line : assembler.feed(bytes.mid(at, piece)))
            if (line.size() > kelvane::link::LineAssembler::WrapAt || line.contains(QChar(27)))
                __builtin_trap(); // lines stay bounded and free of escape bytes
    if (assembler.partial().size() > kelvane::link::LineAssembler::WrapAt) __builtin_trap();
    return 0;
}
