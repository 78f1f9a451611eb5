#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// What a download reads from a batch line and an executable, and how its gauges are worked out.
namespace kelvane::link {

// The fields of a batch line: command, file name and address text, by the "@" field rule.
struct BatchLine {
    QString command;
    QString file;
    QString address;
    static BatchLine parse(const QString& line);
};

// One section header of an executable, as a download uses it.
struct ExeSection {
    QString name; // characters 2 to 8 of the header's name field, zero bytes left out
    std::uint32_t vaddr = 0;
    std::uint32_t size = 0;
    std::uint32_t fileOffset = 0;
};

// The 516-byte header record of a little-endian MIPS ECOFF executable: file header, optional
// header and the first four section headers.
struct ExeHeader {
    static constexpr int RecordSize = 516;
    static constexpr std::uint16_t Magic = 354; // 0x162

    std::uint16_t magic = 0;
    std::uint16_t sectionCount = 0;
    std::uint32_t entry = 0;
    std::array<ExeSection, 4> sections;

    // The record from the first 516 bytes; false when fewer are given.
    static bool parse(const QByteArray& bytes, ExeHeader* header);
    // Bytes that loading transfers: the four section sizes added, 0 for a file of another kind.
    qint64 loadableSize() const;
};

// A gauge's value for done of total: rounded to the nearest integer, halves to the even one, kept
// within 0 to 100; 0 when the total is 0 or less.
int gaugePercent(qint64 done, qint64 total);

} // namespace kelvane::link
