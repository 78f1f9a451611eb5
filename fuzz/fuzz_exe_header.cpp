// An executable's headers as a download reads them: the ECOFF header record, and an ELF file's
// header and program headers.
#include "FuzzInput.h"
#include "link/DownloadRules.h"
#include "link/ElfExecutable.h"

#include <QBuffer>

using kelvane::link::ExeHeader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    ExeHeader header;
    if (ExeHeader::parse(bytes, &header)) (void)header.loadableSize();

    if (kelvane::link::ElfExecutable::recognises(bytes)) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const kelvane::link::ElfExecutable elf = kelvane::link::ElfExecutable::read(buffer);
        // What is let through fits the console's memory, file bytes included: the load reads a
        // segment's file bytes into memory by that promise.
        if (elf.refusal.text.isEmpty()) {
            qint64 total = 0;
            for (const kelvane::link::LoadPiece& p : elf.pieces) {
                if (p.memorySize == 0 || p.fileSize > p.memorySize || p.address < ExeHeader::MemoryStart ||
                    qint64(p.address) + p.memorySize > qint64(ExeHeader::MemoryStart) + ExeHeader::MemorySize)
                    __builtin_trap();
                total += p.memorySize;
            }
            if (total > ExeHeader::MemorySize) __builtin_trap(); // no two overlap
        }
    }
    return 0;
}
