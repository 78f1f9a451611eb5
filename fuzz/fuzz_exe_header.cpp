// An executable's header record as a download reads it.
#include "DownloadRules.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kelvane::link::ExeHeader header;
    if (kelvane::link::ExeHeader::parse(fuzzBytes(data, size), &header))
        (void)header.loadableSize();
    return 0;
}
