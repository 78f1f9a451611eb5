/*
 * Tests Executable::read on hand-built ELF files: which load pieces it makes, the loadable size,
 * and the refusal text and detail line when a file cannot go into the console's 2 MiB. DownloadElf
 * writes a file from a list of segments; the helpers set a default entry, start elsewhere,
 * overwrite single 32-bit fields after writing, or build files of other kinds. readBytes writes
 * the bytes to a temporary file and turns a thrown IoError into text plus detail, so one table
 * holds both loads and refusals. A last test checks how LoadPiece counts each block's bytes toward
 * the gauges.
 */
#include "DownloadElf.h"
#include "QtPrinters.h"
#include "TestBytes.h"
#include "base/TextFile.h"
#include "link/DownloadRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using kelvane::base::IoError;
using kelvane::link::Executable;
using kelvane::link::LoadPiece;

namespace {

using Segment = DownloadElf::Segment;

DownloadElf elf(std::vector<Segment> segments) {
    DownloadElf e;
    // 0x80100010 lies inside any segment at 0x80100000 of more than 16 bytes in memory, which is
    // why cases with a smaller segment there use startingAt.
    e.entry = 0x80100010u;
    e.segments = std::move(segments);
    return e;
}

QByteArray file(std::vector<Segment> segments) {
    return elf(std::move(segments)).bytes();
}

// A file of a kind not loaded, long enough that only its kind decides.
QByteArray other(const std::function<void(DownloadElf&)>& change) {
    DownloadElf e = elf({Segment{0x80100000u, pattern(64, 1)}});
    e.minimumSize = 600;
    change(e);
    return e.bytes();
}

QByteArray patched(QByteArray bytes, int at, quint32 value) {
    // Writes value little-endian over the four bytes at at, after the file is built, so a field
    // can disagree with what the builder would write.
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

// What Executable::read makes of a file: the executable, or the refusal's text and detail line.
struct Outcome {
    Executable exe;
    QString refusal;
    QString detail;
};

// Each call has its own temporary directory, removed when the call returns; the file is closed
// before reading so every byte is on disk.
Outcome readBytes(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("prog.elf"));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    Outcome outcome;
    try {
        outcome.exe = Executable::read(path);
    } catch (const IoError& e) {
        outcome.refusal = e.runtimeText();
        // The message's first two lines are skipped; from the third on is the detail naming what
        // was refused.
        outcome.detail = e.message().section(QLatin1Char('\n'), 2);
    }
    return outcome;
}

struct Piece {
    quint32 address, fileOffset, fileSize, memorySize;
    // Equality and PrintTo let whole piece lists be compared with EXPECT_EQ and printed with hex
    // addresses on failure.
    bool operator==(const Piece& o) const {
        return address == o.address && fileOffset == o.fileOffset && fileSize == o.fileSize &&
               memorySize == o.memorySize;
    }
};

void PrintTo(const Piece& p, std::ostream* os) {
    *os << std::hex << "{0x" << p.address << std::dec << ", at " << p.fileOffset << ", " << p.fileSize
        << " of " << p.memorySize << "}";
}

// Like elf, with the given entry, for cases where the default would fall outside the segments or
// where the entry is what is tested.
DownloadElf startingAt(std::uint32_t entry, std::vector<Segment> segments) {
    DownloadElf e = elf(std::move(segments));
    e.entry = entry;
    return e;
}

// count segments of 16 bytes each, 4 KiB apart from 0x80100000: none near enough to join.
QByteArray farApart(int count) {
    // Each segment's 16 bytes follow the 52-byte ELF header and count program headers of 32 bytes.
    std::vector<Segment> segments;
    for (int i = 0; i < count; ++i)
        segments.push_back(Segment{0x80100000u + 0x1000u * std::uint32_t(i), pattern(16, i)});
    return startingAt(0x80100000u, segments).bytes();
}

} // namespace

const QString kWanted = QStringLiteral(
    "A load takes a 32-bit, little-endian MIPS executable (ELF type ET_EXEC) or an ECOFF one.");
const QString kMemory = QStringLiteral("; the console's memory is 0x80000000 to 0x801FFFFF.");

// Hand-built files: what a load sends of each (pieces, size) or why it refuses it.
TEST(ElfExecutable, LoadsTheSegmentsAndRefusesWhatDoesNotFit) {
    // The third program header's offset is where the second ends, so cutting one byte before it
    // leaves the headers short.
    const int two = DownloadElf::programHeader(2);
    // Piece offsets follow the layout DownloadElf writes: a 52-byte ELF header, 32 bytes per
    // program header, then each segment's data in order. One segment's data is at 84, two at 116,
    // and the ABI-notes case puts the program at 180 + 24 + 24 + 48 = 276. Patched fields use the
    // standard program header places: the file offset at 4 and the file size at 16.
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<Piece> pieces; // none: loads nothing
        qint64 size;               // the loadable size
        const char* refusal;       // the IoError's text; empty: read without one
        QString detail;            // the refusal's line naming what it refuses; empty: not looked at
    };
    // The second segment holds 1000 file bytes in 5000 of memory, so the loadable size is 3000 +
    // 5000 = 8000.
    const QByteArray twoSegments =
        file({Segment{0x80100000u, pattern(3000, 1)}, Segment{0x80180000u, pattern(1000, 2), 5000}});
    // Data starts after the 52-byte header and 64 program headers of 32 bytes, then 16 bytes per
    // segment.
    std::vector<Piece> sixtyFour;
    for (std::uint32_t i = 0; i < 64; ++i)
        sixtyFour.push_back({0x80100000u + 0x1000u * i, 52 + 64 * 32 + 16 * i, 16, 16});
    // Segments join when the gap between them is at most 0x800 bytes: 0x80100010 to 0x80100810
    // makes one 0x820-byte piece, while a gap of 0x801 gives two writes; a joined piece starts at
    // the lower segment whichever is listed first, and its size counts the gap. A program at the
    // default 0x00400000 is refused, but a segment holding only the MIPS ABI notes, 24 + 24 = 48
    // bytes from 0x004000d8, is dropped; at 49 bytes it holds more and is refused.
    const Case cases[] = {
        {"one segment",
         file({Segment{0x80100000u, pattern(300, 1)}}),
         {{0x80100000u, 84, 300, 300}},
         300,
         "",
         {}},
        {"text, then data with a .bss tail",
         twoSegments,
         {{0x80100000u, 116, 3000, 3000}, {0x80180000u, 3116, 1000, 5000}},
         8000,
         "",
         {}},
        {"three, among headers of other kinds and an empty one",
         file({Segment{0x80100000u, pattern(24, 0), 0, DownloadElf::MipsAbiFlags},
               Segment{0x80100000u, pattern(100, 1)}, Segment{0x80110000u, {}},
               Segment{0x80120000u, pattern(50, 2)}, Segment{0x80130000u, {}, 4096}}),
         {{0x80100000u, 236, 100, 100}, {0x80120000u, 336, 50, 50}, {0x80130000u, 386, 0, 4096}},
         4246,
         "",
         {}},
        {"the run address, not the stored one",
         file({Segment{0x80100000u, pattern(64, 1), 0, 1, 0, 0x00100000u}}),
         {{0x80100000u, 84, 64, 64}},
         64,
         "",
         {}},
        // Touching segments are one write, of both memory sizes.
        {"all of memory, end to end",
         file({Segment{0x80000000u, {}, 0x100000}, Segment{0x80100000u, pattern(16, 1), 0x100000}}),
         {{0x80000000u, 116, 0x200000, 0x200000}},
         0x200000,
         "",
         {}},
        {"near segments joined, zeros between",
         startingAt(0x80100000u, {Segment{0x80100000u, pattern(16, 1)}, Segment{0x80100020u, pattern(16, 2)}})
             .bytes(),
         {{0x80100000u, 116, 48, 48}},
         48,
         "",
         {}},
        {"joined across a gap of one block, listed higher first",
         startingAt(0x80100000u, {Segment{0x80100810u, pattern(16, 2)}, Segment{0x80100000u, pattern(16, 1)}})
             .bytes(),
         {{0x80100000u, 132, 0x820, 0x820}},
         0x820,
         "",
         {}},
        {"touching .bss segments joined: zeros alone",
         file({Segment{0x80100000u, {}, 16}, Segment{0x80100010u, {}, 16}}),
         {{0x80100000u, 116, 0, 32}},
         32,
         "",
         {}},
        {"a byte more than a block apart: two writes",
         startingAt(0x80100000u, {Segment{0x80100000u, pattern(16, 1)}, Segment{0x80100811u, pattern(16, 2)}})
             .bytes(),
         {{0x80100000u, 116, 16, 16}, {0x80100811u, 132, 16, 16}},
         32,
         "",
         {}},
        {"64 writes", farApart(64), sixtyFour, 1024, "", {}},
        {"file bytes past the end of the file",
         patched(file({Segment{0x80100000u, pattern(100, 1), 500}}), DownloadElf::programHeader(0) + 16, 400),
         {{0x80100000u, 84, 400, 500}},
         500,
         "",
         {}},
        {"file bytes starting past the end of the file",
         patched(file({Segment{0x80100000u, pattern(100, 1)}}), DownloadElf::programHeader(0) + 4,
                 0xFFFFFF00u),
         {},
         0,
         "Segment past the end of the file",
         QStringLiteral(
             "Segment [1] at 0x80100000, 100 bytes from offset 4294967040; the file has 184 bytes.")},
        {"file bytes starting at the end of the file",
         patched(file({Segment{0x80100000u, pattern(100, 1)}}), DownloadElf::programHeader(0) + 4, 184),
         {},
         0,
         "Segment past the end of the file",
         QStringLiteral("Segment [1] at 0x80100000, 100 bytes from offset 184; the file has 184 bytes.")},

        // As mipsel-linux-gnu-ld lays out a program linked with -Ttext: .MIPS.abiflags and .reginfo
        // in a loaded segment of their own at its default address, the program in the console's memory.
        {"the MIPS ABI notes' own segment is left out",
         startingAt(0x80140000u, {Segment{0x004000d8u, pattern(24, 3), 0, DownloadElf::MipsAbiFlags},
                                  Segment{0x004000f0u, pattern(24, 4), 0, 0x70000000u /* PT_MIPS_REGINFO */},
                                  Segment{0x004000d8u, pattern(48, 5)}, Segment{0x80140000u, pattern(64, 1)}})
             .bytes(),
         {{0x80140000u, 276, 64, 64}},
         64,
         "",
         {}},
        {"a segment holding more than the ABI notes is refused",
         file({Segment{0x004000d8u, pattern(24, 3), 0, DownloadElf::MipsAbiFlags},
               Segment{0x004000f0u, pattern(24, 4), 0, 0x70000000u /* PT_MIPS_REGINFO */},
               Segment{0x004000d8u, pattern(49, 5)}, Segment{0x80140000u, pattern(64, 1)}}),
         {},
         0,
         "Segment outside the console's memory",
         {}},
        {"at 0x00400000, where a program linked without an address goes",
         file({Segment{0x00400000u, pattern(64, 1)}}),
         {},
         0,
         "Segment outside the console's memory",
         {}},
        {"in the boot ROM",
         file({Segment{0xBFC00000u, pattern(64, 1)}}),
         {},
         0,
         "Segment outside the console's memory",
         QStringLiteral("Segment [1] at 0xBFC00000, 64 bytes") + kMemory},
        {"past the end by a byte",
         file({Segment{0x801FF000u, {}, 0x1001}}),
         {},
         0,
         "Segment outside the console's memory",
         {}},
        {"wrapping past 0xFFFFFFFF",
         file({Segment{0xFFFFF000u, {}, 0x2000}}),
         {},
         0,
         "Segment outside the console's memory",
         {}},
        {"a second segment outside",
         file({Segment{0x80100000u, pattern(8, 1)}, Segment{0x00400000u, pattern(48, 2)}}),
         {},
         0,
         "Segment outside the console's memory",
         QStringLiteral("Segment [2] at 0x00400000, 48 bytes") + kMemory},
        {"larger than memory",
         file({Segment{0x80000000u, {}, 0x200001}}),
         {},
         0,
         "Segment larger than the console's memory",
         {}},
        {"a hostile memory size",
         file({Segment{0x80000000u, {}, 0xFFFFFFFFu}}),
         {},
         0,
         "Segment larger than the console's memory",
         {}},
        {"larger in the file than in memory",
         patched(file({Segment{0x80100000u, pattern(100, 1)}}), DownloadElf::programHeader(0) + 16, 200),
         {},
         0,
         "Segment larger in the file than in memory",
         QStringLiteral("Segment [1] at 0x80100000, 100 bytes in memory, 200 in the file.")},
        {"overlapping by a byte",
         file({Segment{0x80100000u, {}, 0x1000}, Segment{0x80100FFFu, {}, 4}}),
         {},
         0,
         "Segments overlap in the console's memory",
         {}},
        {"overlapping, listed apart",
         file({Segment{0x80120000u, {}, 16}, Segment{0x80100000u, {}, 16}, Segment{0x8011FFF8u, {}, 16}}),
         {},
         0,
         "Segments overlap in the console's memory",
         QStringLiteral("Segment [1] at 0x80120000, 16 bytes and Segment [3] at 0x8011FFF8, 16 bytes.")},
        // The entry must be a loaded byte: "go" would start the program elsewhere.
        {"the entry in the boot ROM",
         startingAt(0xBFC00000u, {Segment{0x80100000u, pattern(64, 1)}}).bytes(),
         {},
         0,
         "Entry point outside the loaded segments",
         QStringLiteral("The program starts at 0xBFC00000, where none of its 1 loaded segments lies.")},
        {"the entry at 0",
         startingAt(0, {Segment{0x80100000u, pattern(64, 1)}}).bytes(),
         {},
         0,
         "Entry point outside the loaded segments",
         {}},
        {"the entry in memory, in no segment",
         startingAt(0x801F0000u, {Segment{0x80100000u, pattern(64, 1)}, Segment{0x80180000u, {}, 64}})
             .bytes(),
         {},
         0,
         "Entry point outside the loaded segments",
         QStringLiteral("The program starts at 0x801F0000, where none of its 2 loaded segments lies.")},
        {"the entry a byte past the segment",
         startingAt(0x80100040u, {Segment{0x80100000u, pattern(64, 1)}}).bytes(),
         {},
         0,
         "Entry point outside the loaded segments",
         {}},
        {"the entry in the gap between joined segments",
         startingAt(0x80100010u, {Segment{0x80100000u, pattern(16, 1)}, Segment{0x80100020u, pattern(16, 2)}})
             .bytes(),
         {},
         0,
         "Entry point outside the loaded segments",
         {}},
        {"the entry on a segment's last byte",
         startingAt(0x8010003Fu, {Segment{0x80100000u, pattern(64, 1)}}).bytes(),
         {{0x80100000u, 84, 64, 64}},
         64,
         "",
         {}},
        {"65 writes",
         farApart(65),
         {},
         0,
         "Too many segments to send",
         QStringLiteral(
             "The segments need 65 separate writes even where near ones are joined; a load makes at "
             "most 64. Link the program into fewer segments.")},
        {"the header cut short",
         twoSegments.left(DownloadElf::HeaderSize - 1),
         {},
         0,
         "Read beyond end of file",
         {}},
        {"the header cut short at 40 bytes",
         file({Segment{0x80100000u, {}, 16}}).left(40),
         {},
         0,
         "Read beyond end of file",
         QStringLiteral(
             "The ELF header runs past the end of the file (52 bytes at offset 0, the file has 40).")},
        {"the program headers cut short", twoSegments.left(two - 1), {}, 0, "Read beyond end of file", {}},
        {"the program headers cut short at 100 bytes",
         file({Segment{0x80100000u, {}, 16}, Segment{0x80110000u, {}, 16}}).left(100),
         {},
         0,
         "Read beyond end of file",
         QStringLiteral(
             "The ELF program headers run past the end of the file (64 bytes at offset 52, the file has "
             "100).")},
        {"the program headers far past the end",
         patched(twoSegments, 28, 0xFFFFFF00u),
         {},
         0,
         "Read beyond end of file",
         {}},
        {"65535 program headers",
         patched(twoSegments, 44, 0x0000FFFFu),
         {},
         0,
         "Read beyond end of file",
         {}},

        // ELF files of other kinds say what they are.
        {"big-endian",
         other([](DownloadElf& e) { e.dataEncoding = 2; }),
         {},
         0,
         "A big-endian ELF file",
         kWanted},
        {"big-endian, shorter than an ECOFF header",
         other([](DownloadElf& e) { e.dataEncoding = 2; }).left(100),
         {},
         0,
         "A big-endian ELF file",
         kWanted},
        {"64-bit", other([](DownloadElf& e) { e.elfClass = 2; }), {}, 0, "A 64-bit ELF file", kWanted},
        {"another machine",
         other([](DownloadElf& e) { e.machine = 3; }),
         {},
         0,
         "An ELF file for x86, not MIPS",
         kWanted},
        {"a machine without a name",
         other([](DownloadElf& e) { e.machine = 999; }),
         {},
         0,
         "An ELF file for machine 999, not MIPS",
         kWanted},
        {"relocatable",
         other([](DownloadElf& e) { e.type = 1; }),
         {},
         0,
         "An ELF relocatable object (ET_REL), not linked into an executable",
         kWanted},
        {"shared or position-independent",
         other([](DownloadElf& e) { e.type = 3; }),
         {},
         0,
         "An ELF shared object or position-independent executable (ET_DYN)",
         kWanted},
        // The loaded kind with nothing to load: refused at the load as any file that is no executable.
        {"no PT_LOAD",
         other([](DownloadElf& e) { e.segments[0].type = DownloadElf::MipsAbiFlags; }),
         {},
         0,
         "",
         {}},
        {"only an empty PT_LOAD", other([](DownloadElf& e) { e.segments[0].data.clear(); }), {}, 0, "", {}},
        {"program headers too small to hold one",
         patched(other([](DownloadElf&) {}), 40, 0x00100034u),
         {},
         0,
         "",
         {}},
    };
    // Among the refusals: an end wrapping past 32 bits or a memory size of 0xFFFFFFFF is refused,
    // not wrapped; a file size beyond the file is accepted, but a file offset at or past its end,
    // as 184 = 84 + 100, is not; the entry must lie in a loaded segment, not in the gap of a join,
    // and a segment's last byte counts; 65 writes after joining exceed the 64 a load makes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome got = readBytes(c.bytes);
        EXPECT_EQ(got.refusal, QString::fromLatin1(c.refusal));
        EXPECT_EQ(got.detail.isEmpty(), got.refusal.isEmpty()) << "a refusal names what it refuses";
        if (!c.detail.isEmpty()) {
            EXPECT_EQ(got.detail, c.detail);
        }
        std::vector<Piece> pieces;
        for (const LoadPiece& p : got.exe.pieces) {
            pieces.push_back({p.address, p.fileOffset, p.fileSize, p.memorySize});
            // Pieces are numbered from 1 in the order they come.
            EXPECT_EQ(p.number, int(pieces.size()));
        }
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(got.exe.loadableSize(), c.size);
        if (!c.pieces.empty()) {
            EXPECT_EQ(got.exe.format, Executable::Format::Elf);
        } else if (got.refusal.isEmpty()) {
            EXPECT_EQ(got.exe.format, Executable::Format::Other);
            // Keeping the ELF magic makes the later load refuse the file in the same words as any
            // file that is no executable.
            EXPECT_EQ(got.exe.header.magic, 0x457F) << "the magic a load's refusal shows";
        }
    }
    // The entry comes back as written, the 0x80100010 elf() sets.
    EXPECT_EQ(readBytes(file({Segment{0x80100000u, pattern(300, 1)}})).exe.entry, 0x80100010u);
}

TEST(ElfExecutable, LogLinesOfEachSegment) {
    const Outcome got = readBytes(
        file({Segment{0x80100000u, pattern(3000, 1)}, Segment{0x8018A0B0u, pattern(1000, 2), 5000}}));
    ASSERT_EQ(got.exe.pieces.size(), 2);
    // Size is the piece's memory size, 5000 and not 1000, fpos its file offset, 116 and 116 + 3000
    // = 3116, and the count after Segments is the number of pieces.
    EXPECT_EQ(got.exe.sendingLines(got.exe.pieces[0]),
              (QStringList{"Sending PS EXE Segment [1]  Segments : 2", "loadaddr = 80100000",
                           "Size     = 3000", "fpos     = 116"}));
    EXPECT_EQ(got.exe.sendingLines(got.exe.pieces[1]),
              (QStringList{"Sending PS EXE Segment [2]  Segments : 2", "loadaddr = 8018A0B0",
                           "Size     = 5000", "fpos     = 3116"}));
}

// A block's share of the gauges: bytes read, and zeros that are the piece's own (.bss), not
// those that stand in for bytes the file lacks.
TEST(LoadPieceProgress, CountsReadBytesAndTheZerosOfTheMemorySize) {
    struct Case {
        std::uint32_t fileSize, memorySize;
        qint64 blockStart, got, counted;
    };
    // blockProgress counts the file bytes actually read plus the part of the 2048-byte block lying
    // between fileSize and memorySize. For {3000, 5000, 2048, 500} the block spans 2048 to 4096:
    // 500 bytes came from the file, and 3000 to 4096 is .bss, 1096 bytes, so 1596. The 452 bytes
    // the file lacked, of the 952 it should have given, count nothing.
    const Case cases[] = {
        {5000, 5000, 4096, 904, 904},  // an ECOFF section's last block
        {5000, 5000, 4096, 100, 100},  // ... of a file that ends early
        {1000, 5000, 0, 1000, 2048},   // file bytes, then .bss in the same block
        {1000, 5000, 2048, 0, 2048},   // all .bss
        {1000, 5000, 4096, 0, 904},    // the last block, all .bss
        {3000, 5000, 2048, 952, 2048}, // the file ends inside the second block
        {3000, 5000, 2048, 500, 1596}, // ... and the file held less than it said
        {0, 100, 0, 0, 100},           // a segment of .bss alone
    };
    for (const Case& c : cases) {
        LoadPiece piece;
        piece.fileSize = c.fileSize;
        piece.memorySize = c.memorySize;
        // Only the two sizes matter here; the piece's address and offset keep their defaults.
        EXPECT_EQ(piece.blockProgress(c.blockStart, c.got), c.counted)
            << c.fileSize << "/" << c.memorySize << " at " << c.blockStart << " got " << c.got;
    }
}
