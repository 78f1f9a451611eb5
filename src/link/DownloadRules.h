#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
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

    // The sizes of the loaded sections added, 0 for a file of another kind: what
    // Executable::loadableSize, the one size rule, comes to for an ECOFF file.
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

// One run of the console's memory that a load writes through one binary write: a section of an
// ECOFF executable, or a loadable segment of an ELF one (ElfExecutable.h).
struct LoadPiece {
    int number = 0;               // from 1, in the order the pieces are sent
    QString name;                 // an ECOFF section's name without its "."; empty for a segment
    std::uint32_t address = 0;    // where the first byte goes
    std::uint32_t fileOffset = 0; // where the bytes are in the file
    std::uint32_t fileSize = 0;   // bytes from the file; zeros stand in for any the file lacks
    std::uint32_t memorySize = 0; // bytes written: the file bytes, then zeros up to this (.bss)

    // Where one run of file bytes goes inside a piece that joins several segments.
    struct Part {
        std::uint32_t at = 0;         // bytes into the piece
        std::uint32_t fileOffset = 0; // where the bytes are in the file
        std::uint32_t fileSize = 0;   // how many (fewer where the file ends)
    };
    // Empty for a piece of one section or segment. For segments joined into one write: each one's
    // file bytes, with zeros everywhere else; fileOffset is then the first one's and fileSize the
    // piece's memory size, as its bytes are put together before they are sent (0 when none of
    // them has file bytes: zeros alone, as any .bss).
    QList<Part> parts;

    // What one block of the piece, starting blockStart bytes into it, adds to the gauges: got, the
    // bytes read from the file for it, and the zeros that fill the piece past its file size. Zeros
    // standing in for bytes the file lacks are not counted, as they never were for an ECOFF
    // section, whose file size is its memory size.
    qint64 blockProgress(qint64 blockStart, qint64 got) const;
};

// An executable as a load reads it, once: the pieces it writes and where it starts. The formats
// and their log lines (four for each piece, the layout the same for both):
//   ECOFF (magic 354), a section:       ELF (32-bit, little-endian, MIPS, ET_EXEC), a segment:
//     Sending PS EXE Section [.text]  Sections : 6     Sending PS EXE Segment [1]  Segments : 2
//     loadaddr = 80140000                              loadaddr = 80100000
//     Size     = 4096                                  Size     = 5312
//     fpos     = 4096                                  fpos     = 224
// "Sections" is the header's section count, though no more than four are sent; "Segments" the
// number of segments sent, numbered from 1 (near segments joined into one count as one). Size is
// the bytes sent (a segment's memory size) and fpos where they are in the file. An ELF file of
// another kind is refused saying what it is; any other file reads with no pieces: a load refuses
// it with its first two bytes as the magic.
struct Executable {
    enum class Format { Other, Ecoff, Elf };
    Format format = Format::Other;
    QByteArray record; // the first RecordSize bytes ("exehead"), or all of a shorter ELF file
    ExeHeader header;  // ECOFF, and any other file of at least RecordSize bytes
    std::uint32_t entry = 0;
    QList<LoadPiece> pieces;

    // The one size rule: the memory sizes of the pieces added, 0 for a file of another kind. The
    // batch's total, the refusal of an empty executable and the gauges all use it.
    qint64 loadableSize() const;
    // The four log lines that start sending a piece.
    QStringList sendingLines(const LoadPiece& piece) const;

    // Reads and checks the file at path. Throws IoError when it cannot be read, is shorter than its
    // headers, asks to write outside the console's memory, starts outside what it loads or is an
    // ELF file of another kind; a file of another kind reads with a loadable size of 0.
    static Executable read(const QString& path);
};

// "0x" and eight upper-case hexadecimal digits, as a refusal names an address.
QString hexAddress(qint64 value);

// A gauge's value for done of total: rounded to the nearest integer, halves to the even one, kept
// within 0 to 100; 0 when the total is 0 or less.
int gaugePercent(qint64 done, qint64 total);

} // namespace kelvane::link
