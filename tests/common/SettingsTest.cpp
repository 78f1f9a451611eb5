#include "common/Settings.h"
#include "base/TextFile.h"

#include <gtest/gtest.h>

#include <functional>

using kelvane::base::IoError;
using kelvane::common::SettingsRecord;
using kelvane::common::StyleTable;

namespace {

// Fixtures are typed byte by byte from the record layout; whitespace is only for reading.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

const QByteArray DefaultDefs = hex("00000000"                               // bgcolor
                                   "09000000"                               // fontsize 9
                                   "FFFFFF00"                               // fontcolor white
                                   "00000000"                               // baudidx
                                   "00000000"                               // comidx
                                   "64000000"                               // synctime 100
                                   "01 00 00"                               // jumpvis, syntaxon, wrapon
                                   "0D"                                     // name count 13
                                   "4D 53 20 53 61 6E 73 20 53 65 72 69 66" // MS Sans Serif
                                   "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                   "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                   "00"   // fontstyle
                                   "00"); // padding

// Every field away from its default; the unused name bytes and the padding are not zero.
const QByteArray CustomDefs = hex("20 40 80 00"          // bgcolor: red 0x20, green 0x40, blue 0x80
                                  "0C 00 00 00"          // fontsize 12
                                  "56 34 12 00"          // fontcolor
                                  "FE FF FF FF"          // baudidx -2
                                  "01 00 00 00"          // comidx 1
                                  "70 11 01 00"          // synctime 70000
                                  "00 01 01"             // jumpvis off, syntaxon on, wrapon on
                                  "07"                   // name count 7
                                  "43 6F 75 72 69 65 72" // Courier
                                  "2E 2E 2E 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51"
                                  "52 53 54 55 56 57 58 59 5A 61 62 63 64 65 66 67 68 69 6A 6B"
                                  "6C 6D 6E"
                                  "0B"   // fontstyle: bold, italic, strikeout
                                  "5A"); // padding

const QByteArray DefaultCols = hex("0F000000 0F000000 0F000000 0F000000 0F000000 0F000000"
                                   "00000000 00000000 00000000 00000000 00000000 00000000"
                                   "00 00 00 00 00 00"   // italic
                                   "00 00 00 00 00 00"   // bold
                                   "00 00 00 00 00 00"   // underline
                                   "00 00 00 00 00 00"); // strikeout

const QByteArray CustomCols = hex("01000000 02000000 00010000 0C000000 FF000000 0F000000"
                                  "00000000 07000000 08000000 FFFFFFFF 05000000 34120000"
                                  "01 00 00 00 00 00"   // italic
                                  "00 01 00 00 00 01"   // bold
                                  "00 00 01 00 00 00"   // underline
                                  "00 00 00 01 01 00"); // strikeout

TEST(SettingsFixtures, AreOfTheRecordSizes) {
    EXPECT_EQ(DefaultDefs.size(), SettingsRecord::Size);
    EXPECT_EQ(CustomDefs.size(), SettingsRecord::Size);
    EXPECT_EQ(DefaultCols.size(), StyleTable::Size);
    EXPECT_EQ(CustomCols.size(), StyleTable::Size);
}

TEST(SettingsRecord, DefaultsEncodeAsTheDefaultFile) {
    EXPECT_EQ(SettingsRecord::defaults().encode().toHex(' '), DefaultDefs.toHex(' '));
}

TEST(SettingsRecord, DefaultFileDecodesToTheDefaults) {
    const SettingsRecord record = SettingsRecord::decode(DefaultDefs);
    EXPECT_EQ(record.fontname(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(record.encode(), SettingsRecord::defaults().encode());
}

struct FieldCase {
    const char* field;
    std::function<std::int64_t(const SettingsRecord&)> get;
    std::int64_t expected;
};

TEST(SettingsRecord, DecodeReadsEveryField) {
    const FieldCase cases[] = {
        {"bgcolor", [](const SettingsRecord& r) { return r.bgcolor; }, 0x00804020},
        {"fontsize", [](const SettingsRecord& r) { return r.fontsize; }, 12},
        {"fontcolor", [](const SettingsRecord& r) { return r.fontcolor; }, 0x00123456},
        {"baudidx", [](const SettingsRecord& r) { return r.baudidx; }, -2},
        {"comidx", [](const SettingsRecord& r) { return r.comidx; }, 1},
        {"synctime", [](const SettingsRecord& r) { return r.synctime; }, 70000},
        {"jumpvis", [](const SettingsRecord& r) { return r.jumpvis; }, 0},
        {"syntaxon", [](const SettingsRecord& r) { return r.syntaxon; }, 1},
        {"wrapon", [](const SettingsRecord& r) { return r.wrapon; }, 1},
        {"fontnameLength", [](const SettingsRecord& r) { return r.fontnameLength; }, 7},
        {"fontstyle", [](const SettingsRecord& r) { return r.fontstyle; }, 0x0B},
        {"padding", [](const SettingsRecord& r) { return r.padding; }, 0x5A},
    };
    const SettingsRecord record = SettingsRecord::decode(CustomDefs);
    for (const FieldCase& c : cases)
        EXPECT_EQ(c.get(record), c.expected) << c.field;
    EXPECT_EQ(record.fontname(), QStringLiteral("Courier"));
}

TEST(SettingsRecord, UnusedNameBytesAndPaddingRoundTrip) {
    EXPECT_EQ(SettingsRecord::decode(CustomDefs).encode().toHex(' '), CustomDefs.toHex(' '));
}

TEST(SettingsRecord, AnyNonZeroBoolByteReadsTrueAndWritesOne) {
    struct Case {
        int offset;
        char stored;
    };
    const Case cases[] = {{24, '\x02'}, {25, '\x02'}, {26, '\x02'}, {25, '\x80'}, {26, '\xFF'}};
    for (const Case& c : cases) {
        QByteArray data = CustomDefs;
        data[c.offset] = c.stored;
        const SettingsRecord record = SettingsRecord::decode(data);
        const bool flags[] = {record.jumpvis, record.syntaxon, record.wrapon};
        EXPECT_TRUE(flags[c.offset - 24]) << "offset " << c.offset;
        QByteArray expected = data;
        expected[c.offset] = '\x01';
        EXPECT_EQ(record.encode(), expected) << "offset " << c.offset;
    }
}

TEST(SettingsRecord, LongerInputReadsTheFirstEightyBytes) {
    for (const QByteArray& tail : {QByteArray("\x01", 1), QByteArray(100, '\x7F')}) {
        const SettingsRecord record = SettingsRecord::decode(CustomDefs + tail);
        EXPECT_EQ(record.encode(), CustomDefs) << tail.size();
    }
}

TEST(SettingsRecord, ShortInputIsReadBeyondEndOfFile) {
    for (int size : {0, 1, 27, 79}) {
        const QString path = QStringLiteral("/w/defs.dat");
        try {
            SettingsRecord::decode(CustomDefs.left(size), path);
            ADD_FAILURE() << "no error for " << size << " bytes";
        } catch (const IoError& error) {
            EXPECT_EQ(error.runtimeText(), QStringLiteral("Read beyond end of file")) << size;
            EXPECT_EQ(error.path(), path) << size;
        }
    }
}

TEST(SettingsRecord, LongFontNameIsCutToFifty) {
    QString name;
    for (int i = 0; i < 60; ++i)
        name.append(QChar(u'A' + i % 26));
    SettingsRecord record = SettingsRecord::defaults();
    record.setFontname(name);
    EXPECT_EQ(record.fontname(), name.left(50));
    const QByteArray bytes = record.encode();
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[27]), 50);
    EXPECT_EQ(bytes.mid(28, 50), name.left(50).toLatin1());
    EXPECT_EQ(bytes.mid(78), hex("00 00"));
}

TEST(SettingsRecord, ShorterFontNameKeepsTheBytesAfterIt) {
    SettingsRecord record = SettingsRecord::decode(CustomDefs);
    record.setFontname(QStringLiteral("Arial"));
    EXPECT_EQ(record.fontname(), QStringLiteral("Arial"));
    QByteArray expected = CustomDefs;
    expected.replace(27, 6, hex("05 41 72 69 61 6C"));
    EXPECT_EQ(record.encode().toHex(' '), expected.toHex(' '));
}

TEST(SettingsRecord, FontNameIsLatin1) {
    QByteArray data = DefaultDefs;
    data.replace(27, 4, hex("03 E9 74 E9"));
    SettingsRecord record = SettingsRecord::decode(data);
    EXPECT_EQ(record.fontname(), QStringLiteral("\u00E9t\u00E9"));
    record.setFontname(QStringLiteral("\u00C5"));
    EXPECT_EQ(record.encode().mid(27, 4), hex("01 C5 74 E9"));
}

TEST(SettingsRecord, ForeignCountAboveFiftyIsKeptButReadsFifty) {
    QByteArray data = CustomDefs;
    data[27] = '\x3C';
    const SettingsRecord record = SettingsRecord::decode(data);
    EXPECT_EQ(record.fontname(), QString::fromLatin1(CustomDefs.mid(28, 50)));
    EXPECT_EQ(record.encode(), data);
}

TEST(StyleTable, DefaultsEncodeAsTheDefaultFile) {
    EXPECT_EQ(StyleTable().encode().toHex(' '), DefaultCols.toHex(' '));
    EXPECT_EQ(StyleTable::decode(DefaultCols).encode(), DefaultCols);
}

TEST(StyleTable, DecodeReadsEveryEntry) {
    const StyleTable table = StyleTable::decode(CustomCols);
    using Ints = std::array<std::int32_t, StyleTable::Types>;
    using Flags = std::array<bool, StyleTable::Types>;
    EXPECT_EQ(table.fgindex, (Ints{1, 2, 256, 12, 255, 15}));
    EXPECT_EQ(table.bgindex, (Ints{0, 7, 8, -1, 5, 0x1234}));
    EXPECT_EQ(table.italic, (Flags{true, false, false, false, false, false}));
    EXPECT_EQ(table.bold, (Flags{false, true, false, false, false, true}));
    EXPECT_EQ(table.underline, (Flags{false, false, true, false, false, false}));
    EXPECT_EQ(table.strikeout, (Flags{false, false, false, true, true, false}));
    EXPECT_EQ(table.encode().toHex(' '), CustomCols.toHex(' '));
}

TEST(StyleTable, NonZeroFlagByteReadsTrueAndWritesOne) {
    QByteArray data = DefaultCols;
    data[50] = '\x02';
    data[71] = '\xFF';
    const StyleTable table = StyleTable::decode(data);
    EXPECT_TRUE(table.italic[2]);
    EXPECT_TRUE(table.strikeout[5]);
    QByteArray expected = DefaultCols;
    expected[50] = '\x01';
    expected[71] = '\x01';
    EXPECT_EQ(table.encode(), expected);
}

TEST(StyleTable, LongerInputReadsTheFirst72Bytes) {
    EXPECT_EQ(StyleTable::decode(CustomCols + QByteArray(8, '\x01')).encode(), CustomCols);
}

TEST(StyleTable, ShortInputIsReadBeyondEndOfFile) {
    for (int size : {0, 48, 71}) {
        const QString path = QStringLiteral("/w/cols.dat");
        try {
            StyleTable::decode(CustomCols.left(size), path);
            ADD_FAILURE() << "no error for " << size << " bytes";
        } catch (const IoError& error) {
            EXPECT_EQ(error.runtimeText(), QStringLiteral("Read beyond end of file")) << size;
            EXPECT_EQ(error.path(), path) << size;
        }
    }
}

} // namespace
