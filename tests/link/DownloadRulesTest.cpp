#include "DownloadRules.h"
#include "QtPrinters.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace kelvane::link;

TEST(BatchLineFields, FollowTheFieldRule) {
    struct Case {
        QString line, command, file, address;
    };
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
    QByteArray bytes(ExeHeader::RecordSize, '\0');
    qToLittleEndian(magic, bytes.data());
    qToLittleEndian(sections, bytes.data() + 2);
    qToLittleEndian(entry, bytes.data() + 36);
    const char* names[] = {".text", ".rdata", ".data", ".sdata"};
    for (int i = 0; i < 4; ++i) {
        char* base = bytes.data() + 76 + 40 * i;
        memcpy(base, names[i], strlen(names[i]));
        qToLittleEndian(vaddrSizeOffset[i][0], base + 12);
        qToLittleEndian(vaddrSizeOffset[i][1], base + 16);
        qToLittleEndian(vaddrSizeOffset[i][2], base + 20);
    }
    return bytes;
}
} // namespace

TEST(ExeHeaderRecord, ReadsTheFieldsADownloadUses) {
    const QByteArray record = exeRecord(354, 6, 0x80140010,
                                        {{{0x80140000, 4096, 4096}, {0x80141000, 100, 8192},
                                          {0x80141064, 0x200, 8292}, {0x80141264, 0, 0}}});
    ExeHeader h;
    ASSERT_TRUE(ExeHeader::parse(record + QByteArray(1000, 'x'), &h));
    EXPECT_EQ(h.magic, 354);
    EXPECT_EQ(h.sectionCount, 6);
    EXPECT_EQ(h.entry, 0x80140010u);
    EXPECT_EQ(h.sections[0].name, "text");
    EXPECT_EQ(h.sections[1].name, "rdata");
    EXPECT_EQ(h.sections[3].name, "sdata");
    EXPECT_EQ(h.sections[0].vaddr, 0x80140000u);
    EXPECT_EQ(h.sections[1].size, 100u);
    EXPECT_EQ(h.sections[2].fileOffset, 8292u);
    EXPECT_EQ(h.loadableSize(), 4096 + 100 + 0x200);

    ExeHeader other;
    ASSERT_TRUE(ExeHeader::parse(exeRecord(0x7F45, 1, 0, {}), &other));
    EXPECT_EQ(other.loadableSize(), 0) << "another magic loads nothing";
    EXPECT_FALSE(ExeHeader::parse(record.left(515), &other));
}

TEST(Gauges, RoundHalvesToEvenAndStayWithinRange) {
    struct Case {
        qint64 done, total;
        int percent;
    };
    const Case cases[] = {
        {2048, 5000, 41}, {4096, 5000, 82}, {5000, 5000, 100}, // a 5000-byte file in three blocks
        {1, 200, 0},      {3, 200, 2},      {5, 200, 2},       {7, 200, 4}, // 0.5, 1.5, 2.5, 3.5
        {9000, 5000, 100},                                                  // padding never shows past 100
        {-5, 100, 0},     {10, 0, 0},       {10, -1, 0},                     // a total of 0 never divides
        {qint64(3000000000), qint64(4000000000), 75},                       // past 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(gaugePercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
}
