#include "Makefile.h"
#include "QtPrinters.h"
#include "TextFile.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kelvane::build;

namespace {

QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(KELVANE_FIXTURES "/build/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

MakefileOptions withMapAndDebug() {
    MakefileOptions o;
    o.mapFile = true;
    o.debug = true;
    return o;
}

struct FileCase {
    const char* expected;
    QStringList schema;
    MakefileOptions options;
    const char* file; // the makefile's name
};

class MakefileFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(MakefileFiles, WholeFileMatches) {
    const FileCase& c = GetParam();
    EXPECT_EQ(kelvane::common::joinTextLines(makefileLines(c.schema, c.options)), fixture(c.expected));
    EXPECT_EQ(makefileName(c.schema), QString::fromLatin1(c.file));
}

MakefileOptions levelOneOnly() {
    MakefileOptions o;
    o.optLevel = 1;
    return o;
}
MakefileOptions levelThreeHighWarnings() {
    MakefileOptions o;
    o.optLevel = 3;
    o.highWarnings = true;
    return o;
}
MakefileOptions traditionalAndComments() {
    MakefileOptions o;
    o.traditional = true;
    o.nestedComments = true;
    return o;
}
MakefileOptions mapWithEmptyAddress() {
    MakefileOptions o;
    o.mapFile = true;
    o.buildAddress.clear();
    return o;
}
MakefileOptions stripLevelTwoAllWarnings() {
    MakefileOptions o;
    o.optLevel = 2;
    o.strip = true;
    o.highWarnings = o.traditional = o.nestedComments = true;
    return o;
}
MakefileOptions mapOnly() {
    MakefileOptions o;
    o.mapFile = true;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Schemas, MakefileFiles,
    ::testing::Values(
        FileCase{"example.mak", {"main.c", "libps.h", "pad.c"}, withMapAndDebug(), "main.mak"},
        FileCase{"header-first.mak", {"pad.h", "main.c"}, MakefileOptions{}, "pad.mak"},
        FileCase{"dotted.mak", {"my.prog.c"}, mapOnly(), "my.mak"},
        FileCase{"no-c.mak", {"libps.h", "sys.h"}, levelOneOnly(), "libps.mak"},
        FileCase{"capitals.mak", {"MAIN.C", "demo.cwp", "pad.h"}, levelThreeHighWarnings(), "MAIN.mak"},
        FileCase{
            "duplicates.mak", {"main.c", "pad.c", "pad.h", "pad.c"}, traditionalAndComments(), "main.mak"},
        FileCase{"empty-address.mak", {"main.c"}, mapWithEmptyAddress(), "main.mak"},
        FileCase{"strip.mak", {"main.c", "pad.c"}, stripLevelTwoAllWarnings(), "main.mak"}));

TEST(Makefile, NoOptimisationPositionLeavesOnlyTheFlagsAfterTheEquals) {
    MakefileOptions o;
    o.optLevel = -1;
    o.debug = true;
    EXPECT_EQ(makefileLines({"main.c"}, o).at(3), QStringLiteral("CFLAGS =  -g"));
    o.debug = false;
    EXPECT_EQ(makefileLines({"main.c"}, o).at(3), QStringLiteral("CFLAGS = "));
}

TEST(Makefile, BuildAddressIsCopiedAsTyped) {
    MakefileOptions o;
    o.buildAddress = QStringLiteral(" 8014 0000 ");
    EXPECT_EQ(makefileLines({"main.c"}, o).at(4),
              QStringLiteral("LINKER = -Xlinker -Ttext -Xlinker  8014 0000 "));
}

// A leading dot is the field's first character, which is always taken.
TEST(Makefile, ProgramNameIsTheTextBeforeTheFirstDot) {
    const struct {
        const char* entry;
        const char* prog;
    } cases[] = {{"main.c", "main"}, {"my.prog.c", "my"}, {"noext", "noext"}, {"pad.h", "pad"}, {".c", ".c"}};
    for (const auto& c : cases)
        EXPECT_EQ(programName({QString::fromLatin1(c.entry)}), QString::fromLatin1(c.prog)) << c.entry;
}

TEST(Makefile, MapFileAndObjectsReplaceOnlyTheLastExtension) {
    const QStringList lines = makefileLines({"noext", "lib.v2\\pad.c", "x.cc"}, mapOnly());
    EXPECT_EQ(lines.at(1), QStringLiteral("OBJS = lib.v2\\pad.o x.o"));
    EXPECT_EQ(lines.at(2), QStringLiteral("MAPFILE = noext.map"));
}

} // namespace
