/*
 * Checks the rules a download follows, without a link: how a batch line splits into command, file
 * and address, how an executable's header record is read and judged against the console's 2 MiB of
 * memory, and how a gauge turns bytes sent into a percentage. Each test runs a table of cases
 * through BatchLine::parse, ExeHeader::parse with loadableSize and loadRefusal, or gaugePercent,
 * and names the failing case in its message. exeRecord builds header records field by field at
 * fixed offsets, so the parser is checked against the format itself rather than against a writer
 * that shares its code.
 */
#include "link/DownloadRules.h"
#include "QtPrinters.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace kelvane::link;

TEST(BatchLineFields, FollowTheFieldRule) {
    struct Case {
        QString line, command, file, address;
    };
    // A field the line lacks reads as "fail". The doubled '@' in "a@@c" pins the rule as it
    // stands: the file keeps the second '@', giving "@c", and the address still comes out as "c".
    const Case cases[] = {
        {"dload@tim\\a.tim@80140000", "dload", "tim\\a.tim", "80140000"},
        {"load@main.exe", "load", "main.exe", "fail"},
        {"go", "go", "fail", "fail"},
        {"user@example.com@80140000", "user", "example.com", "80140000"},
        {"a@@c", "a", "@c", "c"},
        {"dload@x.tim@", "dload", "x.tim", "fail"}, // the last character is never examined
    };
    for (const Case& c : cases) {
        const BatchLine parsed = BatchLine::parse(c.line);
        EXPECT_EQ(parsed.command, c.command) << c.line.toStdString();
        EXPECT_EQ(parsed.file, c.file) << c.line.toStdString();
        EXPECT_EQ(parsed.address, c.address) << c.line.toStdString();
    }
}

namespace {
// A header record written field by field at the offsets of the format.
QByteArray exeRecord(std::uint16_t magic, std::uint16_t sections, std::uint32_t entry,
                     const std::array<std::array<std::uint32_t, 3>, 4>& vaddrSizeOffset) {
    // The record starts all zero, so every field not written below reads as zero, and each name is
    // ended by that fill.
    QByteArray bytes(ExeHeader::RecordSize, '\0');
    qToLittleEndian(magic, bytes.data());
    qToLittleEndian(sections, bytes.data() + 2);
    // Magic sits at 0, section count at 2 and entry at 36; four 40-byte section headers start at
    // 76, each with its address, size and file offset 12, 16 and 20 bytes in.
    qToLittleEndian(entry, bytes.data() + 36);
    const char* names[] = {".text", ".rdata", ".data", ".sdata"};
    for (int i = 0; i < 4; ++i) {
        char* base = bytes.data() + 76 + 40 * i;
        // Only the name's characters are copied; the zero bytes after them end it.
        memcpy(base, names[i], strlen(names[i]));
        qToLittleEndian(vaddrSizeOffset[i][0], base + 12);
        qToLittleEndian(vaddrSizeOffset[i][1], base + 16);
        qToLittleEndian(vaddrSizeOffset[i][2], base + 20);
    }
    return bytes;
}
} // namespace

TEST(ExeHeaderRecord, ReadsTheFieldsADownloadUses) {
    // The header claims six sections while the record holds four section headers; the fourth is
    // empty, so the loadable size is 4096 + 100 + 0x200 = 4708.
    const QByteArray record = exeRecord(
        354, 6, 0x80140010,
        {{{0x80140000, 4096, 4096}, {0x80141000, 100, 8192}, {0x80141064, 0x200, 8292}, {0x80141264, 0, 0}}});
    ExeHeader h;
    // Bytes after the record do not stop the parse.
    ASSERT_TRUE(ExeHeader::parse(record + QByteArray(1000, 'x'), &h));
    EXPECT_EQ(h.magic, 354);
    EXPECT_EQ(h.sectionCount, 6);
    EXPECT_EQ(h.entry, 0x80140010u);
    // Names come back without their leading dot.
    EXPECT_EQ(h.sections[0].name, "text");
    EXPECT_EQ(h.sections[1].name, "rdata");
    EXPECT_EQ(h.sections[3].name, "sdata");
    EXPECT_EQ(h.sections[0].vaddr, 0x80140000u);
    EXPECT_EQ(h.sections[1].size, 100u);
    EXPECT_EQ(h.sections[2].fileOffset, 8292u);
    EXPECT_EQ(h.loadableSize(), 4096 + 100 + 0x200);

    ExeHeader other;
    // A record with another magic still parses; it is its loadable size that comes out zero.
    ASSERT_TRUE(ExeHeader::parse(exeRecord(0x7F45, 1, 0, {}), &other));
    EXPECT_EQ(other.loadableSize(), 0) << "another magic loads nothing";
    // Cut to 515 bytes, the record is refused before any field is trusted.
    EXPECT_FALSE(ExeHeader::parse(record.left(515), &other));
}

TEST(Gauges, RoundHalvesToEvenAndStayWithinRange) {
    struct Case {
        qint64 done, total;
        int percent;
    };
    // Rounding is half to even: 2048/5000 = 40.96 gives 41, and 0.5, 1.5, 2.5 and 3.5 give 0, 2, 2
    // and 4. Results stay within 0 to 100, a total of zero or less gives 0, and
    // 3000000000/4000000000 = 75 needs 64-bit arithmetic.
    const Case cases[] = {
        {2048, 5000, 41},
        {4096, 5000, 82},
        {5000, 5000, 100}, // a 5000-byte file in three blocks
        {1, 200, 0},
        {3, 200, 2},
        {5, 200, 2},
        {7, 200, 4},       // 0.5, 1.5, 2.5, 3.5
        {9000, 5000, 100}, // padding never shows past 100
        {-5, 100, 0},
        {10, 0, 0},
        {10, -1, 0},                                  // a total of 0 never divides
        {qint64(3000000000), qint64(4000000000), 75}, // past 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(gaugePercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
}

// A damaged or hostile header must not send hours of zeros or write outside the console's 2 MiB.
TEST(ExeHeaderRecord, SectionsMustFitTheConsolesMemory) {
    using S = std::array<std::uint32_t, 3>; // address, size, file offset
    struct Case {
        const char* name;
        std::uint16_t count;
        std::array<S, 4> sections;
        const char* refusal; // empty: the load goes
    };
    // Memory runs from 0x80000000 up to, not including, 0x80200000. Empty sections are accepted
    // wherever they lie; a size above 2 MiB gets its own text; an end that wraps past 32 bits, as
    // 0xFFFFF000 + 0x2000, is still outside. Four sections of exactly 2 MiB each fit, so it is
    // their overlap that refuses them. Only the first count sections are judged, so a bad second
    // header under a count of 1 still loads.
    const Case cases[] = {
        {"a usual program", 3, {S{0x80090000, 4096, 0}, S{0x80091000, 100, 0}, S{0x80091064, 8, 0}, S{}}, ""},
        {"all of memory, end to end",
         2,
         {S{0x80000000, 0x100000, 0}, S{0x80100000, 0x100000, 0}, S{}, S{}},
         ""},
        {"empty sections anywhere",
         4,
         {S{0x80090000, 16, 0}, S{0, 0, 0}, S{0xBFC00000, 0, 0}, S{0x80090000, 0, 0}},
         ""},
        {"in the boot ROM",
         1,
         {S{0xBFC00000, 4096, 0}, S{}, S{}, S{}},
         "Section outside the console's memory"},
        {"at address 0", 1, {S{0, 16, 0}, S{}, S{}, S{}}, "Section outside the console's memory"},
        {"past the end by a byte",
         1,
         {S{0x801FF000, 0x1001, 0}, S{}, S{}, S{}},
         "Section outside the console's memory"},
        {"wrapping past 0xFFFFFFFF",
         1,
         {S{0xFFFFF000, 0x2000, 0}, S{}, S{}, S{}},
         "Section outside the console's memory"},
        {"overlapping",
         2,
         {S{0x80090000, 0x1000, 0}, S{0x80090FFF, 4, 0}, S{}, S{}},
         "Sections overlap in the console's memory"},
        {"four of 2 MiB",
         4,
         {S{0x80000000, 0x200000, 0}, S{0x80000000, 0x200000, 0}, S{0x80000000, 0x200000, 0},
          S{0x80000000, 0x200000, 0}},
         "Sections overlap in the console's memory"},
        {"larger than memory",
         1,
         {S{0x80000000, 0x200001, 0}, S{}, S{}, S{}},
         "Section larger than the console's memory"},
        {"a bad fifth section is never loaded",
         1,
         {S{0x80090000, 16, 0}, S{0xBFC00000, 16, 0}, S{}, S{}},
         ""},
        // An empty section writes nothing, so it overlaps nothing, listed before or after the other.
        {"an empty section inside another, listed first",
         2,
         {S{0x80090800, 0, 0}, S{0x80090000, 0x1000, 0}, S{}, S{}},
         ""},
        {"an empty section inside another, listed second",
         2,
         {S{0x80090000, 0x1000, 0}, S{0x80090800, 0, 0}, S{}, S{}},
         ""},
        // Touching is not overlapping, whichever comes first in the header.
        {"touching, lower first", 2, {S{0x80090000, 0x1000, 0}, S{0x80091000, 0x1000, 0}, S{}, S{}}, ""},
        {"touching, higher first", 2, {S{0x80091000, 0x1000, 0}, S{0x80090000, 0x1000, 0}, S{}, S{}}, ""},
        {"overlapping by a byte, higher first",
         2,
         {S{0x80090FFF, 4, 0}, S{0x80090000, 0x1000, 0}, S{}, S{}},
         "Sections overlap in the console's memory"},
    };
    for (const Case& c : cases) {
        ExeHeader h;
        ASSERT_TRUE(ExeHeader::parse(exeRecord(354, c.count, 0x80090000, c.sections), &h));
        const ExeHeader::Refusal refusal = h.loadRefusal();
        EXPECT_EQ(refusal.text, QString::fromLatin1(c.refusal)) << c.name;
        // Every refusal carries a detail line naming the section, and an accepted load carries
        // none.
        EXPECT_EQ(refusal.detail.isEmpty(), refusal.text.isEmpty())
            << c.name << ": the refusal names the section";
    }
    // The detail names the section with its dot, its address in eight hex digits and its size in
    // decimal.
    ExeHeader boot;
    ASSERT_TRUE(ExeHeader::parse(exeRecord(354, 1, 0, {S{0xBFC00000, 4096, 0}, S{}, S{}, S{}}), &boot));
    EXPECT_EQ(boot.loadRefusal().detail,
              ".text at 0xBFC00000, 4096 bytes; the console's memory is 0x80000000 to 0x801FFFFF.");
}
