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
    // The console's memory as a loaded program sees it: 2 MiB at 0x80000000.
    static constexpr std::uint32_t MemoryStart = 0x80000000u;
    static constexpr std::uint32_t MemorySize = 2 * 1024 * 1024;

    // Bytes that loading transfers: the sizes of the loaded sections added, 0 for a file of another
    // kind. The one size rule: the batch's total, the refusal of an empty executable and the gauges
    // all use it.
    qint64 loadableSize() const;
    // The sections that a load writes: the first four, and no more than the header says there are.
    int loadedSections() const;
    // Why a load must not write these sections, as the runtime text of the refusal and a line
    // naming the section; both empty when every loaded section lies in the console's memory and
    // no two overlap. Empty sections write nothing and are not looked at.
    struct Refusal {
        QString text;
        QString detail;
    };
    Refusal loadRefusal() const;
};

// An executable as a load reads it, once: the header record and what it says.
struct Executable {
    QByteArray record; // the first RecordSize bytes ("exehead")
    ExeHeader header;
    // Reads and checks the file at path. Throws IoError when it cannot be read, is shorter than a
    // header record, or asks to write outside the console's memory; a file of another kind reads
    // with a loadable size of 0.
    static Executable read(const QString& path);
};

// A gauge's value for done of total: rounded to the nearest integer, halves to the even one, kept
// within 0 to 100; 0 when the total is 0 or less.
int gaugePercent(qint64 done, qint64 total);

} // namespace kelvane::link
