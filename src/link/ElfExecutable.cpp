#include "link/ElfExecutable.h"

#include <QIODevice>
#include <QPair>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace kelvane::link {

namespace {

constexpr std::uint8_t ElfClass32 = 1;
constexpr std::uint8_t ElfClass64 = 2;
constexpr std::uint8_t ElfData2Lsb = 1;
constexpr std::uint8_t ElfData2Msb = 2;
constexpr std::uint16_t EtRel = 1;
constexpr std::uint16_t EtExec = 2;
constexpr std::uint16_t EtDyn = 3;
constexpr std::uint16_t EtCore = 4;
constexpr std::uint16_t EmMips = 8;
constexpr std::uint32_t PtLoad = 1;
constexpr std::uint32_t PtMipsRegInfo = 0x70000000;
constexpr std::uint32_t PtMipsOptions = 0x70000002;
constexpr std::uint32_t PtMipsAbiFlags = 0x70000003;

std::uint16_t u16(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + offset);
}
std::uint32_t u32(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
}

// length bytes at offset, fewer where the source ends.
QByteArray readAt(QIODevice& source, qint64 offset, int length) {
    if (!source.seek(offset)) return {};
    return source.read(length);
}

QString placeText(const LoadPiece& p) {
    return QStringLiteral("Segment [%1] at %2, %3 bytes")
        .arg(p.number)
        .arg(hexAddress(p.address))
        .arg(p.memorySize);
}

// what: "header runs" or "program headers run".
ExeHeader::Refusal truncated(const QString& what, qint64 offset, qint64 length, qint64 fileSize) {
    return {QStringLiteral("Read beyond end of file"),
            QStringLiteral("The ELF %1 past the end of the file (%2 bytes at offset %3, the file has %4).")
                .arg(what)
                .arg(length)
                .arg(offset)
                .arg(fileSize)};
}

ExeHeader::Refusal refusalOf(const QList<LoadPiece>& pieces, qint64 fileLength, std::uint32_t entry) {
    // 64-bit ends, so a segment that wraps past 0xFFFFFFFF is seen to end beyond the memory.
    const qint64 memoryEnd = qint64(ExeHeader::MemoryStart) + ExeHeader::MemorySize;
    const QString memory = QStringLiteral("; the console's memory is %1 to %2.")
                               .arg(hexAddress(ExeHeader::MemoryStart), hexAddress(memoryEnd - 1));
    for (const LoadPiece& p : pieces) {
        if (p.memorySize > ExeHeader::MemorySize)
            return {QStringLiteral("Segment larger than the console's memory"), placeText(p) + memory};
        if (p.address < ExeHeader::MemoryStart || qint64(p.address) + p.memorySize > memoryEnd)
            return {QStringLiteral("Segment outside the console's memory"), placeText(p) + memory};
        if (p.fileSize > p.memorySize)
            return {QStringLiteral("Segment larger in the file than in memory"),
                    placeText(p) + QStringLiteral(" in memory, %1 in the file.").arg(p.fileSize)};
        // Otherwise its whole memory size would go out as zeros, as if it were .bss.
        if (p.fileSize > 0 && qint64(p.fileOffset) >= fileLength)
            return {QStringLiteral("Segment past the end of the file"),
                    placeText(p) + QStringLiteral(" from offset %1; the file has %2 bytes.")
                                       .arg(p.fileOffset)
                                       .arg(fileLength)};
    }
    // Up to 65535 segments: in address order, an overlap shows between neighbours.
    std::vector<int> order(size_t(pieces.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return pieces[a].address < pieces[b].address; });
    for (size_t i = 1; i < order.size(); ++i) {
        const LoadPiece& lower = pieces[order[i - 1]];
        const LoadPiece& upper = pieces[order[i]];
        if (qint64(upper.address) < qint64(lower.address) + lower.memorySize) {
            const LoadPiece& first = lower.number < upper.number ? lower : upper;
            const LoadPiece& second = lower.number < upper.number ? upper : lower;
            return {QStringLiteral("Segments overlap in the console's memory"),
                    placeText(first) + QStringLiteral(" and ") + placeText(second) + QLatin1Char('.')};
        }
    }
    // "go" would start the program where nothing of it was loaded.
    const bool entryLoaded = std::any_of(pieces.begin(), pieces.end(), [entry](const LoadPiece& p) {
        return entry >= p.address && qint64(entry) < qint64(p.address) + p.memorySize;
    });
    if (!pieces.isEmpty() && !entryLoaded)
        return {QStringLiteral("Entry point outside the loaded segments"),
                QStringLiteral("The program starts at %1, where none of its %2 loaded segments lies.")
                    .arg(hexAddress(entry))
                    .arg(pieces.size())};
    return {};
}

// The pieces in address order, those no more than JoinGap bytes apart joined into one, numbered
// from 1 in that order. The pieces do not overlap (refusalOf saw to it).
QList<LoadPiece> joined(QList<LoadPiece> pieces) {
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const LoadPiece& a, const LoadPiece& b) { return a.address < b.address; });
    QList<LoadPiece> out;
    for (const LoadPiece& p : pieces) {
        if (!out.isEmpty()) {
            LoadPiece& last = out.last();
            const qint64 end = qint64(last.address) + last.memorySize;
            if (qint64(p.address) - end <= ElfExecutable::JoinGap) {
                // The first join turns the piece into parts: its own file bytes come first.
                if (last.parts.isEmpty() && last.fileSize > 0)
                    last.parts.append({0, last.fileOffset, last.fileSize});
                if (p.fileSize > 0) last.parts.append({p.address - last.address, p.fileOffset, p.fileSize});
                last.memorySize = p.address + p.memorySize - last.address;
                // Bytes put together in memory count whole; without any file bytes it is all zeros.
                last.fileSize = last.parts.isEmpty() ? 0 : last.memorySize;
                continue;
            }
        }
        LoadPiece piece = p;
        piece.number = int(out.size()) + 1;
        out.append(piece);
    }
    return out;
}

} // namespace

bool ElfExecutable::recognises(const QByteArray& head) {
    if (head.size() < 20 || !head.startsWith("\x7f"
                                             "ELF"))
        return false;
    return std::uint8_t(head[4]) == ElfClass32 && std::uint8_t(head[5]) == ElfData2Lsb &&
           u16(head, 16) == EtExec && u16(head, 18) == EmMips;
}

ExeHeader::Refusal ElfExecutable::kindRefusal(const QByteArray& head) {
    if (head.size() < 20 || !head.startsWith("\x7f"
                                             "ELF"))
        return {};
    const QString wanted = QStringLiteral("A load takes a 32-bit, little-endian MIPS executable (ELF type "
                                          "ET_EXEC) or an ECOFF one.");
    const auto refusal = [&wanted](const QString& what) { return ExeHeader::Refusal{what, wanted}; };
    const std::uint8_t elfClass = std::uint8_t(head[4]);
    if (elfClass == ElfClass64) return refusal(QStringLiteral("A 64-bit ELF file"));
    if (elfClass != ElfClass32)
        return refusal(QStringLiteral("An ELF file of unknown class %1").arg(elfClass));
    const std::uint8_t data = std::uint8_t(head[5]);
    if (data == ElfData2Msb) return refusal(QStringLiteral("A big-endian ELF file"));
    if (data != ElfData2Lsb) return refusal(QStringLiteral("An ELF file of unknown byte order %1").arg(data));
    const std::uint16_t machine = u16(head, 18);
    if (machine != EmMips) {
        static const QPair<int, const char*> names[] = {{3, "x86"},       {62, "x86-64"},  {40, "ARM"},
                                                        {183, "AArch64"}, {20, "PowerPC"}, {243, "RISC-V"}};
        QString name = QStringLiteral("machine %1").arg(machine);
        for (const auto& n : names)
            if (n.first == machine) name = QString::fromLatin1(n.second);
        return refusal(QStringLiteral("An ELF file for %1, not MIPS").arg(name));
    }
    switch (u16(head, 16)) {
    case EtExec:
        return {};
    case EtRel:
        return refusal(QStringLiteral("An ELF relocatable object (ET_REL), not linked into an executable"));
    case EtDyn:
        return refusal(QStringLiteral("An ELF shared object or position-independent executable (ET_DYN)"));
    case EtCore:
        return refusal(QStringLiteral("An ELF core dump (ET_CORE)"));
    default:
        return refusal(QStringLiteral("An ELF file of type %1, not an executable").arg(u16(head, 16)));
    }
}

ElfExecutable ElfExecutable::read(QIODevice& source) {
    ElfExecutable elf;
    const qint64 fileSize = source.size();
    const QByteArray header = readAt(source, 0, HeaderSize);
    if (header.size() < HeaderSize) {
        elf.refusal = truncated(QStringLiteral("header runs"), 0, HeaderSize, fileSize);
        return elf;
    }
    elf.entry = u32(header, 24);
    const std::uint32_t tableOffset = u32(header, 28);
    const int entrySize = u16(header, 42);
    const int count = u16(header, 44);
    // An entry too small for a program header holds none that could be loaded.
    if (count == 0 || entrySize < ProgramHeaderSize) return elf;
    const qint64 tableSize = qint64(count) * entrySize;
    if (qint64(tableOffset) + tableSize > fileSize) {
        elf.refusal = truncated(QStringLiteral("program headers run"), tableOffset, tableSize, fileSize);
        return elf;
    }
    struct Header {
        std::uint32_t type, offset, address, fileSize, memorySize;
    };
    QList<Header> headers;
    headers.reserve(count);
    for (int i = 0; i < count; ++i) {
        const qint64 at = qint64(tableOffset) + qint64(i) * entrySize;
        const QByteArray ph = readAt(source, at, ProgramHeaderSize);
        if (ph.size() < ProgramHeaderSize) {
            elf.refusal = truncated(QStringLiteral("program headers run"), tableOffset, tableSize, fileSize);
            return elf;
        }
        headers.append({u32(ph, 0), u32(ph, 4), u32(ph, 8), u32(ph, 16), u32(ph, 20)});
    }
    // The MIPS ABI's notes for an operating system's loader (.MIPS.abiflags, .reginfo,
    // .MIPS.options) get a loaded segment of their own, at the linker's default address far
    // outside the console's memory. They are no part of the program: a loaded segment that holds
    // nothing else is not sent, rather than refusing every program the cross linker makes.
    QList<QPair<qint64, qint64>> notes;
    for (const Header& h : headers)
        if ((h.type == PtMipsRegInfo || h.type == PtMipsOptions || h.type == PtMipsAbiFlags) &&
            h.memorySize > 0)
            notes.append({qint64(h.address), qint64(h.address) + h.memorySize});
    std::sort(notes.begin(), notes.end());
    QList<QPair<qint64, qint64>> merged;
    for (const auto& n : notes) {
        if (!merged.isEmpty() && n.first <= merged.last().second)
            merged.last().second = std::max(merged.last().second, n.second);
        else
            merged.append(n);
    }
    const auto onlyNotes = [&merged](qint64 start, qint64 end) {
        auto it = std::upper_bound(merged.begin(), merged.end(), QPair<qint64, qint64>{start, INT64_MAX});
        if (it == merged.begin()) return false;
        --it;
        return it->first <= start && end <= it->second;
    };
    for (const Header& h : headers) {
        if (h.type != PtLoad || h.memorySize == 0) continue;
        if (onlyNotes(h.address, qint64(h.address) + h.memorySize)) continue;
        LoadPiece piece;
        piece.number = int(elf.pieces.size()) + 1;
        // p_vaddr, not p_paddr: the console's programs are linked at the address they run at
        // (0x80xxxxxx), the address the monitor's binary write takes, as an ECOFF section's is.
        // p_paddr is where a linker script with AT() would have the bytes stored (a ROM, say),
        // and the same as p_vaddr otherwise.
        piece.address = h.address;
        piece.fileOffset = h.offset;
        piece.fileSize = h.fileSize;
        piece.memorySize = h.memorySize;
        elf.pieces.append(piece);
    }
    elf.refusal = refusalOf(elf.pieces, fileSize, elf.entry);
    if (!elf.refusal.text.isEmpty()) return elf;
    elf.pieces = joined(elf.pieces);
    if (elf.pieces.size() > MaxPieces)
        elf.refusal = {
            QStringLiteral("Too many segments to send"),
            QStringLiteral("The segments need %1 separate writes even where near ones are joined; a "
                           "load makes at most %2. Link the program into fewer segments.")
                .arg(elf.pieces.size())
                .arg(MaxPieces)};
    return elf;
}

} // namespace kelvane::link
