#include "TestBytes.h"
#include "DownloadElf.h"
#include "DownloadRules.h"
#include "QtPrinters.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using kelvane::common::IoError;
using kelvane::link::Executable;
using kelvane::link::LoadPiece;

namespace {

using Segment = DownloadElf::Segment;

DownloadElf elf(std::vector<Segment> segments) {
    DownloadElf e;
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
    qToLittleEndian(value, bytes.data() + at);
    return bytes;
}

// What Executable::read makes of a file: the executable, or the refusal's text and detail line.
struct Outcome {
    Executable exe;
    QString refusal;
    QString detail;
};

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
        outcome.detail = e.message().section(QLatin1Char('\n'), 2);
    }
    return outcome;
}

struct Piece {
    quint32 address, fileOffset, fileSize, memorySize;
    bool operator==(const Piece& o) const {
        return address == o.address && fileOffset == o.fileOffset && fileSize == o.fileSize &&
               memorySize == o.memorySize;
    }
};

void PrintTo(const Piece& p, std::ostream* os) {
    *os << std::hex << "{0x" << p.address << std::dec << ", at " << p.fileOffset << ", " << p.fileSize
        << " of " << p.memorySize << "}";
}

} // namespace

// Hand-built files: what a load sends of each (pieces, entry, size) or why it refuses it.
TEST(ElfExecutable, LoadsTheSegmentsAndRefusesWhatDoesNotFit) {
    const int two = DownloadElf::programHeader(2);
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<Piece> pieces; // none: loads nothing
        const char* refusal;       // the IoError's text; empty: read without one
    };
    const QByteArray twoSegments =
        file({Segment{0x80100000u, pattern(3000, 1)}, Segment{0x80180000u, pattern(1000, 2), 5000}});
    const Case cases[] = {
        {"one segment", file({Segment{0x80100000u, pattern(300, 1)}}), {{0x80100000u, 84, 300, 300}}, ""},
        {"text, then data with a .bss tail",
         twoSegments,
         {{0x80100000u, 116, 3000, 3000}, {0x80180000u, 3116, 1000, 5000}},
         ""},
        {"three, among headers of other kinds and an empty one",
         file({Segment{0x80100000u, pattern(24, 0), 0, DownloadElf::MipsAbiFlags},
               Segment{0x80100000u, pattern(100, 1)}, Segment{0x80110000u, {}},
               Segment{0x80120000u, pattern(50, 2)}, Segment{0x80130000u, {}, 4096}}),
         {{0x80100000u, 236, 100, 100}, {0x80120000u, 336, 50, 50}, {0x80130000u, 386, 0, 4096}},
         ""},
        {"the run address, not the stored one",
         file({Segment{0x80100000u, pattern(64, 1), 0, 1, 0, 0x00100000u}}),
         {{0x80100000u, 84, 64, 64}},
         ""},
        {"all of memory, end to end",
         file({Segment{0x80000000u, {}, 0x100000}, Segment{0x80100000u, pattern(16, 1), 0x100000}}),
         {{0x80000000u, 116, 0, 0x100000}, {0x80100000u, 116, 16, 0x100000}},
         ""},
        {"file bytes past the end of the file",
         patched(file({Segment{0x80100000u, pattern(100, 1), 500}}), DownloadElf::programHeader(0) + 16, 400),
         {{0x80100000u, 84, 400, 500}},
         ""},
        {"file bytes starting past the end of the file",
         patched(file({Segment{0x80100000u, pattern(100, 1)}}), DownloadElf::programHeader(0) + 4,
                 0xFFFFFF00u),
         {{0x80100000u, 0xFFFFFF00u, 100, 100}},
         ""},

        // As mipsel-linux-gnu-ld lays out a program linked with -Ttext: .MIPS.abiflags and .reginfo
        // in a loaded segment of their own at its default address, the program in the console's memory.
        {"the MIPS ABI notes' own segment is left out",
         file({Segment{0x004000d8u, pattern(24, 3), 0, DownloadElf::MipsAbiFlags},
               Segment{0x004000f0u, pattern(24, 4), 0, 0x70000000u /* PT_MIPS_REGINFO */},
               Segment{0x004000d8u, pattern(48, 5)}, Segment{0x80140000u, pattern(64, 1)}}),
         {{0x80140000u, 276, 64, 64}},
         ""},
        {"a segment holding more than the ABI notes is refused",
         file({Segment{0x004000d8u, pattern(24, 3), 0, DownloadElf::MipsAbiFlags},
               Segment{0x004000f0u, pattern(24, 4), 0, 0x70000000u /* PT_MIPS_REGINFO */},
               Segment{0x004000d8u, pattern(49, 5)}, Segment{0x80140000u, pattern(64, 1)}}),
         {},
         "Segment outside the console's memory"},
        {"at 0x00400000, where a program linked without an address goes",
         file({Segment{0x00400000u, pattern(64, 1)}}),
         {},
         "Segment outside the console's memory"},
        {"in the boot ROM",
         file({Segment{0xBFC00000u, pattern(64, 1)}}),
         {},
         "Segment outside the console's memory"},
        {"past the end by a byte",
         file({Segment{0x801FF000u, {}, 0x1001}}),
         {},
         "Segment outside the console's memory"},
        {"wrapping past 0xFFFFFFFF",
         file({Segment{0xFFFFF000u, {}, 0x2000}}),
         {},
         "Segment outside the console's memory"},
        {"a second segment outside",
         patched(twoSegments, DownloadElf::programHeader(1) + 8, 0x80200000u),
         {},
         "Segment outside the console's memory"},
        {"larger than memory",
         file({Segment{0x80000000u, {}, 0x200001}}),
         {},
         "Segment larger than the console's memory"},
        {"a hostile memory size",
         file({Segment{0x80000000u, {}, 0xFFFFFFFFu}}),
         {},
         "Segment larger than the console's memory"},
        {"larger in the file than in memory",
         patched(file({Segment{0x80100000u, pattern(100, 1)}}), DownloadElf::programHeader(0) + 16,
                 0xFFFFFFF0u),
         {},
         "Segment larger in the file than in memory"},
        {"overlapping by a byte",
         file({Segment{0x80100000u, {}, 0x1000}, Segment{0x80100FFFu, {}, 4}}),
         {},
         "Segments overlap in the console's memory"},
        {"overlapping, listed apart",
         file({Segment{0x80120000u, {}, 16}, Segment{0x80100000u, {}, 16}, Segment{0x8011FFF8u, {}, 16}}),
         {},
         "Segments overlap in the console's memory"},
        {"the header cut short",
         twoSegments.left(DownloadElf::HeaderSize - 1),
         {},
         "Read beyond end of file"},
        {"the program headers cut short", twoSegments.left(two - 1), {}, "Read beyond end of file"},
        {"the program headers far past the end",
         patched(twoSegments, 28, 0xFFFFFF00u),
         {},
         "Read beyond end of file"},
        {"65535 program headers", patched(twoSegments, 44, 0x0000FFFFu), {}, "Read beyond end of file"},

        {"big-endian", other([](DownloadElf& e) { e.dataEncoding = 2; }), {}, ""},
        {"64-bit", other([](DownloadElf& e) { e.elfClass = 2; }), {}, ""},
        {"another machine", other([](DownloadElf& e) { e.machine = 3; }), {}, ""},
        {"relocatable", other([](DownloadElf& e) { e.type = 1; }), {}, ""},
        {"no PT_LOAD", other([](DownloadElf& e) { e.segments[0].type = DownloadElf::MipsAbiFlags; }), {}, ""},
        {"only an empty PT_LOAD", other([](DownloadElf& e) { e.segments[0].data.clear(); }), {}, ""},
        {"program headers too small to hold one",
         patched(other([](DownloadElf&) {}), 40, 0x00100034u),
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome got = readBytes(c.bytes);
        EXPECT_EQ(got.refusal, QString::fromLatin1(c.refusal));
        EXPECT_EQ(got.detail.isEmpty(), got.refusal.isEmpty()) << "a refusal names what it refuses";
        std::vector<Piece> pieces;
        qint64 memory = 0;
        for (const LoadPiece& p : got.exe.pieces) {
            pieces.push_back({p.address, p.fileOffset, p.fileSize, p.memorySize});
            EXPECT_EQ(p.number, int(pieces.size()));
            memory += p.memorySize;
        }
        EXPECT_EQ(pieces, c.pieces);
        EXPECT_EQ(got.exe.loadableSize(), memory);
        if (!c.pieces.empty()) {
            EXPECT_EQ(got.exe.format, Executable::Format::Elf);
            EXPECT_EQ(got.exe.entry, 0x80100010u);
        } else if (got.refusal.isEmpty()) {
            EXPECT_EQ(got.exe.format, Executable::Format::Other);
            EXPECT_EQ(got.exe.header.magic, 0x457F) << "the magic a load's refusal shows";
        }
    }
    // Shorter than an ECOFF header record, as any file that is not loaded.
    EXPECT_EQ(readBytes(other([](DownloadElf& e) { e.dataEncoding = 2; }).left(100)).refusal,
              QStringLiteral("Read beyond end of file"));
}

TEST(ElfExecutable, RefusalsNameTheSegment) {
    const QString memory = QStringLiteral("; the console's memory is 0x80000000 to 0x801FFFFF.");
    struct Case {
        QByteArray bytes;
        QString detail;
    };
    const Case cases[] = {
        {file({Segment{0x80100000u, pattern(8, 1)}, Segment{0x00400000u, pattern(48, 2)}}),
         QStringLiteral("Segment [2] at 0x00400000, 48 bytes") + memory},
        {file({Segment{0x80120000u, {}, 16}, Segment{0x80100000u, {}, 16}, Segment{0x8011FFF8u, {}, 16}}),
         QStringLiteral("Segment [1] at 0x80120000, 16 bytes and Segment [3] at 0x8011FFF8, 16 bytes.")},
        {patched(file({Segment{0x80100000u, pattern(100, 1)}}), DownloadElf::programHeader(0) + 16, 200),
         QStringLiteral("Segment [1] at 0x80100000, 100 bytes in memory, 200 in the file.")},
        {file({Segment{0x80100000u, {}, 16}, Segment{0x80110000u, {}, 16}}).left(100),
         QStringLiteral("The ELF program headers run past the end of the file (64 bytes at offset 52, the "
                        "file has 100).")},
        {file({Segment{0x80100000u, {}, 16}}).left(40),
         QStringLiteral(
             "The ELF header runs past the end of the file (52 bytes at offset 0, the file has 40).")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBytes(c.bytes).detail, c.detail);
}

TEST(ElfExecutable, LogLinesOfEachSegment) {
    const Outcome got = readBytes(
        file({Segment{0x80100000u, pattern(3000, 1)}, Segment{0x8018A0B0u, pattern(1000, 2), 5000}}));
    ASSERT_EQ(got.exe.pieces.size(), 2);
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
        EXPECT_EQ(piece.blockProgress(c.blockStart, c.got), c.counted)
            << c.fileSize << "/" << c.memorySize << " at " << c.blockStart << " got " << c.got;
    }
}
