/*
 * Checks the text helpers. getfield(n, text, sep) gives field 0 from the first character, or field
 * n from after the n-th separator. A field's first character is kept even when it is a separator,
 * the text's last character is never taken as a separator, a field holds at most 255 characters,
 * and too few separators give "fail". fieldSpans must give exactly the fields getfield gives.
 * hex2int, swap32 and the file-name helpers are checked against fixed tables.
 */
#include "base/Fields.h"

#include <gtest/gtest.h>
#include <vector>

using namespace kelvane::base;

namespace {

struct FieldCase {
    int n;
    QString text;
    QChar separator;
    QString expected;
};

// gtest prints a parameter through PrintTo. Cutting the text to 40 characters keeps the
// 300-character cases readable.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << "getfield(" << c.n << ", \"" << c.text.left(40).toStdString() << "\", '"
        << QString(c.separator).toStdString() << "')";
}

class GetfieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(GetfieldTest, GivesTheField) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(getfield(c.n, c.text, c.separator), c.expected);
}

const QString longX = QString(300, QChar('x'));
const QString longY = QString(300, QChar('y'));

// Worked case: in "LOAD  main.exe 80100000" the first space is at index 4. Field 1 starts at index
// 5, the second space, which is kept as the field's first character, and runs to the next space,
// giving " main.exe".
INSTANTIATE_TEST_SUITE_P(
    Fields, GetfieldTest,
    ::testing::Values(
        // Field 0 starts at the first character, even a separator.
        FieldCase{0, "", '@', ""}, FieldCase{0, "abc", '@', "abc"}, FieldCase{0, "ab@cd@ef", '@', "ab"},
        FieldCase{0, "@a@b", '@', "@a"}, FieldCase{0, "@@", '@', "@"},
        // Later fields follow the n-th separator.
        FieldCase{1, "ab@cd@ef", '@', "cd"}, FieldCase{2, "ab@cd@ef", '@', "ef"},
        FieldCase{1, "@a@b", '@', "a"},
        // Too few separators.
        FieldCase{1, "", '@', "fail"}, FieldCase{3, "ab@cd@ef", '@', "fail"},
        FieldCase{1, "abc", '@', "fail"},
        // The last character is never examined.
        FieldCase{1, "a@", '@', "fail"}, FieldCase{1, "@", '@', "fail"}, FieldCase{2, "a@b@", '@', "fail"},
        FieldCase{2, "a@@", '@', "fail"}, FieldCase{1, "a@b", '@', "b"},
        // Adjacent separators: the field begins with the separator.
        FieldCase{1, "a@@b", '@', "@b"}, FieldCase{2, "a@@b", '@', "b"}, FieldCase{1, "a@@", '@', "@"},
        FieldCase{1, "a@@b@c", '@', "@b"},
        // Separators the program splits at.
        FieldCase{0, "LOAD  main.exe 80100000", ' ', "LOAD"},
        FieldCase{1, "LOAD  main.exe 80100000", ' ', " main.exe"},
        FieldCase{2, "LOAD  main.exe 80100000", ' ', "main.exe"},
        FieldCase{3, "LOAD  main.exe 80100000", ' ', "80100000"},
        FieldCase{4, "LOAD  main.exe 80100000", ' ', "fail"},
        FieldCase{1, "C:\\psx\\main.c", ':', "\\psx\\main.c"}, FieldCase{0, "main.c", '.', "main"},
        FieldCase{1, "main.c", '.', "c"}, FieldCase{1, "main.", '.', "fail"},
        FieldCase{1, "#include \"pad.h\"", '"', "pad.h"}, FieldCase{2, "#include \"pad.h\"", '"', "fail"},
        FieldCase{0, "dir>out.txt", '>', "dir"}, FieldCase{1, "dir>out.txt", '>', "out.txt"},
        // At most 255 characters.
        FieldCase{0, longX, '@', QString(255, 'x')}, FieldCase{0, longX + "@b", '@', QString(255, 'x')},
        FieldCase{0, QString(255, 'x') + "@b", '@', QString(255, 'x')},
        FieldCase{0, QString(254, 'x') + "@b", '@', QString(254, 'x')},
        FieldCase{1, "a@" + longY, '@', QString(255, 'y')},
        FieldCase{1, "a@" + longY + "@z", '@', QString(255, 'y')},
        FieldCase{1, "a@@" + longY, '@', "@" + QString(254, 'y')}));

// The fields at fieldSpans are the ones getfield gives, up to where getfield gives "fail".
QStringList fieldsAt(const QString& text, QChar c) {
    // Each span is cut from the text as given, with start and length.
    QStringList fields;
    for (const FieldSpan& span : fieldSpans(text, c))
        fields << text.mid(span.start, span.length);
    return fields;
}

// Every span must equal getfield for the same index, and getfield one past the last span must give
// "fail", so the spans stop where getfield does.
void expectSpansAsGetfield(const QString& text, QChar c) {
    const QStringList fields = fieldsAt(text, c);
    ASSERT_FALSE(fields.isEmpty());
    for (int n = 0; n < fields.size(); ++n)
        EXPECT_EQ(fields[n], getfield(n, text, c)) << "field " << n;
    EXPECT_EQ(getfield(int(fields.size()), text, c), QStringLiteral("fail"));
}

TEST(FieldSpansTest, GiveWhatGetfieldGivesForEachField) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"", "@"},
        {"abc", "@"},
        {"ab@cd@ef", "@"},
        {"@a@b", "@"},
        {"@", "@"},
        {"@@", "@"},
        {"a@", "@"},
        {"a@b@", "@"},
        {"a@@", "@"},
        {"a@@b", "@"},
        {"a@@b@c", "@"},
        {"@@@@", "@"},
        {"LOAD  main.exe 80100000", " "},
        {" local dload a.tim 80140000", " "},
        {"local load main ", " "},
        {"#include \"pad.h\"", "\""},
        {longX, "@"},
        {longX + "@b", "@"},
        {QString(255, 'x') + "@b", "@"},
        {QString(254, 'x') + "@b", "@"},
        {"a@" + longY + "@z", "@"},
        {"a@@" + longY, "@"},
        {longX + "@" + longY + "@@" + longX, "@"},
    };
    for (const auto& [text, separator] : cases) {
        SCOPED_TRACE(text.left(40).toStdString());
        expectSpansAsGetfield(text, separator[0]);
    }
    // Spans may overlap: the field that begins with the second '@' ("@b") also holds field 2
    // ("b").
    EXPECT_EQ(fieldsAt("a@@b@c", '@'), (QStringList{"a", "@b", "b", "c"}));
    EXPECT_EQ(fieldsAt("a@b@", '@'), (QStringList{"a", "b"}));
    // Empty text gives a single empty field, since getfield(0, "") is "" and getfield(1, "") is
    // "fail".
    EXPECT_EQ(fieldsAt("", '@'), QStringList{QString()});
}

TEST(FieldSpansTest, ReadAThousandWordsAsGetfieldDoes) {
    QString text;
    // Word k is k % 7 letters long, or 300 letters when k % 7 is 6, so it passes the 255 cap. It
    // is followed by two spaces when k % 5 is 0 and by one otherwise. Word 0 is empty, so the text
    // starts with two spaces.
    for (int k = 0; k < 1000; ++k)
        text += QString(k % 7 == 6 ? 300 : k % 7, QLatin1Char(static_cast<char>('a' + k % 26))) +
                (k % 5 ? " " : "  ");
    expectSpansAsGetfield(text, ' ');
}

TEST(Hex2intTest, ReadsHexDigitsAndSkipsTheRest) {
    // Characters other than hex digits are skipped: "0x10" reads 0, 1, 0. Beyond eight digits the
    // high ones shift out of 32 bits: "123456789" gives 0x23456789, and "100000000" gives 0.
    const std::vector<std::pair<QString, std::uint32_t>> cases = {
        {"", 0},
        {"0", 0},
        {"80140000", 0x80140000u},
        {"deadBEEF", 0xDEADBEEFu},
        {"FFFFFFFF", 0xFFFFFFFFu},
        {"0x10", 0x10},
        {"$1f", 0x1F},
        {"80 10 00 00", 0x80100000u},
        {"g1", 0x1},
        {"xyz", 0},
        {"123456789", 0x23456789u},
        {"100000000", 0},
        {"abcdef0123", 0xCDEF0123u},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(hex2int(text), expected) << text.toStdString();
}

TEST(Swap32Test, ReversesTheByteOrder) {
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> cases = {
        {0x12345678u, 0x78563412u},
        {0x80140000u, 0x00001480u},
        {0xFF000000u, 0x000000FFu},
        {0x00FF00FFu, 0xFF00FF00u},
        {0, 0},
    };
    // Reversing the byte order twice gives the value back, so each pair is checked both ways.
    for (const auto& [value, swapped] : cases) {
        EXPECT_EQ(swap32(value), swapped) << std::hex << value;
        EXPECT_EQ(swap32(swapped), value) << std::hex << swapped;
    }
}

TEST(FileNameTest, SplitsExtensionAndFileName) {
    struct Case {
        QString name;
        QString extension;
        QString fileName;
        QString newExtension;
        QString changed;
    };
    // '\\', '/' and ':' end the folder part, and the extension starts at the last '.' of the file
    // name. "a.b\\c" therefore has no extension, ".profile" is all extension, and "trail." keeps
    // "." as its extension.
    const std::vector<Case> cases = {
        {"main.c", ".c", "main.c", ".mak", "main.mak"},
        {"my.prog.c", ".c", "my.prog.c", ".mak", "my.prog.mak"},
        {"pad.h", ".h", "pad.h", ".c", "pad.c"},
        {"main.c", ".c", "main.c", "", "main"},
        {"noext", "", "noext", ".mak", "noext.mak"},
        {"trail.", ".", "trail.", ".c", "trail.c"},
        {".profile", ".profile", ".profile", ".c", ".c"},
        {"", "", "", ".c", ".c"},
        {"a.b\\c", "", "c", ".c", "a.b\\c.c"},
        {"dir.x/file", "", "file", ".o", "dir.x/file.o"},
        {"a:b.c/d", "", "d", ".o", "a:b.c/d.o"},
        {"C:main.c", ".c", "main.c", ".o", "C:main.o"},
        {"C:\\psx\\sprite.tim", ".tim", "sprite.tim", ".bin", "C:\\psx\\sprite.bin"},
        {"src/game/pad.h", ".h", "pad.h", ".c", "src/game/pad.c"},
        {"dir\\", "", "", ".c", "dir\\.c"},
        {"dir.v2\\.hidden", ".hidden", ".hidden", ".x", "dir.v2\\.x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(extensionOf(c.name), c.extension);
        EXPECT_EQ(fileNamePart(c.name), c.fileName);
        EXPECT_EQ(changeExtension(c.name, c.newExtension), c.changed);
    }
}

} // namespace
