#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <vector>

// A 32-bit MIPS ELF executable written field by field: the ELF header, the program headers right
// after it, then each segment's file bytes at its file offset. Fields go in the byte order that
// dataEncoding names, so a big-endian file is one through and through.
struct DownloadElf {
    static constexpr std::uint32_t Load = 1;                  // PT_LOAD
    static constexpr std::uint32_t MipsAbiFlags = 0x70000003; // PT_MIPS_ABIFLAGS
    static constexpr int HeaderSize = 52;
    static constexpr int ProgramHeaderSize = 32;

    struct Segment {
        std::uint32_t vaddr = 0;
        QByteArray data;              // the file bytes
        std::uint32_t memorySize = 0; // 0: the data's size
        std::uint32_t type = Load;
        std::uint32_t fileOffset = 0; // 0: right after what comes before it
        std::uint32_t paddr = 0;      // 0: vaddr, as the linker writes it
    };

    unsigned char elfClass = 1;     // ELFCLASS32; 2 is ELFCLASS64
    unsigned char dataEncoding = 1; // ELFDATA2LSB; 2 is ELFDATA2MSB
    std::uint16_t type = 2;         // ET_EXEC; 1 is ET_REL
    std::uint16_t machine = 8;      // EM_MIPS
    std::uint32_t entry = 0;
    std::vector<Segment> segments;
    int minimumSize = 0; // zeros added up to this

    // Where program header i starts in the file.
    static int programHeader(int i) { return HeaderSize + ProgramHeaderSize * i; }

    QByteArray bytes() {
        const int headers = programHeader(int(segments.size()));
        QByteArray out(headers, '\0');
        out.replace(0, 4,
                    QByteArray("\x7f"
                               "ELF"));
        out[4] = char(elfClass);
        out[5] = char(dataEncoding);
        out[6] = 1; // EV_CURRENT
        put16(out, 16, type);
        put16(out, 18, machine);
        put32(out, 20, 1);
        put32(out, 24, entry);
        put32(out, 28, HeaderSize);
        put16(out, 40, HeaderSize);
        put16(out, 42, ProgramHeaderSize);
        put16(out, 44, std::uint16_t(segments.size()));
        int next = headers;
        for (size_t i = 0; i < segments.size(); ++i) {
            Segment& s = segments[i];
            if (s.fileOffset == 0) s.fileOffset = std::uint32_t(next);
            const int at = programHeader(int(i));
            put32(out, at, s.type);
            put32(out, at + 4, s.fileOffset);
            put32(out, at + 8, s.vaddr);
            put32(out, at + 12, s.paddr ? s.paddr : s.vaddr);
            put32(out, at + 16, std::uint32_t(s.data.size()));
            put32(out, at + 20, s.memorySize ? s.memorySize : std::uint32_t(s.data.size()));
            put32(out, at + 24, 7); // PF_R | PF_W | PF_X
            if (out.size() < int(s.fileOffset + s.data.size()))
                out.resize(int(s.fileOffset + s.data.size()), '\0');
            out.replace(int(s.fileOffset), s.data.size(), s.data);
            next = int(s.fileOffset + s.data.size());
        }
        if (out.size() < minimumSize) out.resize(minimumSize, '\0');
        return out;
    }

private:
    void put16(QByteArray& b, int at, std::uint16_t v) const {
        if (dataEncoding == 2)
            qToBigEndian(v, b.data() + at);
        else
            qToLittleEndian(v, b.data() + at);
    }
    void put32(QByteArray& b, int at, std::uint32_t v) const {
        if (dataEncoding == 2)
            qToBigEndian(v, b.data() + at);
        else
            qToLittleEndian(v, b.data() + at);
    }
};
