#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <vector>

// A little-endian MIPS ECOFF executable written field by field: file header, optional header,
// section headers, then each section's data at its file offset.
struct DownloadExe {
    struct Section {
        QString name;
        std::uint32_t vaddr = 0;
        QByteArray data;
        std::uint32_t fileOffset = 0; // 0: right after the data before it
    };

    std::uint16_t magic = 0x162;
    std::uint16_t sectionCount = 0;
    std::uint32_t entry = 0;
    std::vector<Section> sections;

    QByteArray bytes() {
        QByteArray out(1024, '\0');
        put16(out, 0, magic);
        put16(out, 2, sectionCount);
        put16(out, 16, 56);
        put16(out, 20, 0x107);
        put32(out, 20 + 16, entry);
        int next = 1024;
        for (size_t i = 0; i < sections.size(); ++i) {
            Section& s = sections[i];
            if (s.fileOffset == 0) s.fileOffset = std::uint32_t(next);
            const int base = 76 + 40 * int(i);
            const QByteArray name = s.name.toLatin1().left(8);
            out.replace(base, name.size(), name);
            put32(out, base + 8, s.vaddr);
            put32(out, base + 12, s.vaddr);
            put32(out, base + 16, std::uint32_t(s.data.size()));
            put32(out, base + 20, s.data.isEmpty() ? 0 : s.fileOffset);
            if (out.size() < int(s.fileOffset + s.data.size()))
                out.resize(int(s.fileOffset + s.data.size()), '\0');
            out.replace(int(s.fileOffset), s.data.size(), s.data);
            next = int(s.fileOffset + s.data.size());
        }
        return out;
    }

private:
    static void put16(QByteArray& b, int at, std::uint16_t v) { qToLittleEndian(v, b.data() + at); }
    static void put32(QByteArray& b, int at, std::uint32_t v) { qToLittleEndian(v, b.data() + at); }
};
