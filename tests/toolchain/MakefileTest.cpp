/*
 * Tests the makefile writer: whole generated files against fixture files, single lines for the
 * compiler flags, linker address, map file and objects, the program name taken from the schema's
 * first entry, and the rule that refuses schema names. Refused names must yield a fixed message
 * naming the entry and the character or prefix at fault. Two suites write the makefile and run a
 * real make, with a recording compiler whose recorded arguments show what reached it. In those
 * suites the refusal check always comes first, and the makefile is written only when it passes, as
 * Compile does.
 */
#include "toolchain/Makefile.h"
#include "QtPrinters.h"
#include "RecordingMake.h"
#include "base/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelvane::toolchain;

namespace {

// Uses EXPECT rather than ASSERT because ASSERT can't return from a function with a value; a
// missing file yields empty bytes, so the comparison also fails.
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

// One whole-file case: the fixture name, the schema entries, the options and the makefile name
// expected from them.
struct FileCase {
    const char* expected;
    QStringList schema;
    MakefileOptions options;
    const char* file; // the makefile's name
};

class MakefileFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(MakefileFiles, WholeFileMatches) {
    const FileCase& c = GetParam();
    // Each fixture case must pass the refusal rule, so all of its names are written unchanged.
    EXPECT_EQ(makefileRefusal(c.schema, c.options), QString()) << "plain names are written";
    EXPECT_EQ(kelvane::base::joinTextLines(makefileLines(c.schema, c.options)), fixture(c.expected));
    // The name comes from the first entry's text before its first dot: "my.prog.c" gives "my.mak",
    // "MAIN.C" gives "MAIN.mak", and a header first gives "pad.mak".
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
    // Clears the default address, which the make run below shows as 80140000, so the linker line
    // has nothing after -Ttext.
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

// The address is neither trimmed nor checked, so its inner and outer spaces reach the linker line
// unchanged.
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
    // "noext" has no extension, so ".map" is appended; in "lib.v2\\pad.c" only the last dot's part
    // becomes ".o"; "x.cc" becomes "x.o".
    const QStringList lines = makefileLines({"noext", "lib.v2\\pad.c", "x.cc"}, mapOnly());
    EXPECT_EQ(lines.at(1), QStringLiteral("OBJS = lib.v2\\pad.o x.o"));
    EXPECT_EQ(lines.at(2), QStringLiteral("MAPFILE = noext.map"));
}

// Names that make or the shell running its commands would read as more than a file name: the
// first entry that reaches the makefile with one is named, with what it holds.
struct RefusalCase {
    QStringList schema;
    bool mapFile;
    // Control characters appear escaped here, e.g. a tab as "\t", as the message shows them.
    const char* entry; // as the message shows it; nullptr: the makefile is written
    const char* why;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.schema.join(QLatin1Char('|')).toStdString();
}

class MakefileRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MakefileRefusals, NameTheEntryAndWhatItHolds) {
    const RefusalCase& c = GetParam();
    MakefileOptions o;
    o.mapFile = c.mapFile;
    const QString refusal = makefileRefusal(c.schema, o);
    // A null entry means the schema passes and no message is expected.
    if (!c.entry) {
        EXPECT_EQ(refusal, QString());
        return;
    }
    EXPECT_EQ(refusal,
              QStringLiteral("The makefile was not written: the schema entry \"%1\" can not go into it, "
                             "as %2.~~Rename the file.")
                  .arg(QString::fromUtf8(c.entry), QString::fromUtf8(c.why)));
}

// Joined to each reason by adjacent-literal concatenation, because most refusals end with this
// same clause.
#define SYNTAX ", which make or the shell that runs its commands would read as more than a file name"

// A leading "-" or "~" has its own reason, and a character outside 8-bit text such as "ā" is
// refused, while "café.c" is written. With mapFile on, the first entry's name is put into the map
// file's command, so its space is refused; with mapFile off that header never reaches the
// makefile. Names that are never compiled, such as headers, pass whatever they hold.
INSTANTIATE_TEST_SUITE_P(
    Names, MakefileRefusals,
    ::testing::Values(
        // An include line's name, with tabs, that make's own function would run.
        RefusalCase{{"main.c", "pad.h", "z$(shell\ttouch\tPWNED).c"},
                    false,
                    "z$(shell\\ttouch\\tPWNED).c",
                    "it holds \"$(\"" SYNTAX},
        RefusalCase{
            {"q$(shell touch INJECTED).c"}, false, "q$(shell touch INJECTED).c", "it holds \"$(\"" SYNTAX},
        RefusalCase{{"main.c", "z$(touch${IFS}X).c"}, false, "z$(touch${IFS}X).c", "it holds \"$(\"" SYNTAX},
        RefusalCase{{"main.c", "a$HOME.c"}, false, "a$HOME.c", "it holds \"$H\"" SYNTAX},
        RefusalCase{{"main.c", "a${x}.c"}, false, "a${x}.c", "it holds \"${\"" SYNTAX},
        RefusalCase{{"my pad.c"}, false, "my pad.c", "it holds a space" SYNTAX},
        RefusalCase{{"main.c", "a\tb.c"}, false, "a\\tb.c", "it holds a tab" SYNTAX},
        RefusalCase{{"main.c", "a\nb.c"}, false, "a\\nb.c", "it holds a line break" SYNTAX},
        RefusalCase{{"main.c", "a\x01"
                               "b.c"},
                    false,
                    "a\\x01b.c",
                    "it holds the character U+0001" SYNTAX},
        RefusalCase{{"main.c", "x#y.c"}, false, "x#y.c", "it holds \"#\"" SYNTAX},
        RefusalCase{{"main.c", "a;b.c"}, false, "a;b.c", "it holds \";\"" SYNTAX},
        RefusalCase{{"main.c", "a`id`.c"}, false, "a`id`.c", "it holds \"`\"" SYNTAX},
        RefusalCase{{"main.c", "a'b.c"}, false, "a'b.c", "it holds \"'\"" SYNTAX},
        RefusalCase{{"main.c", "a|b.c"}, false, "a|b.c", "it holds \"|\"" SYNTAX},
        RefusalCase{{"main.c", "a>b.c"}, false, "a>b.c", "it holds \">\"" SYNTAX},
        RefusalCase{{"main.c", "a*.c"}, false, "a*.c", "it holds \"*\"" SYNTAX},
        RefusalCase{{"main.c", "lib\\pad.c"}, false, "lib\\pad.c", "it holds \"\\\"" SYNTAX},
        RefusalCase{{"main.c", "c:pad.c"}, false, "c:pad.c", "it holds \":\"" SYNTAX},
        RefusalCase{{"a%b.c"}, false, "a%b.c", "it holds \"%\"" SYNTAX},
        RefusalCase{{"main.c", "-fplugin=x.c"},
                    false,
                    "-fplugin=x.c",
                    "it begins with \"-\", which the compiler would read as an option"},
        RefusalCase{{"~root.c"},
                    false,
                    "~root.c",
                    "it begins with \"~\", which make and the shell read as a home folder"},
        RefusalCase{
            {"main.c", "ā.c"}, false, "ā.c", "it holds \"ā\", which the makefile's 8-bit text can not hold"},
        // The map file's name stands only in a command: a colon is a letter there, a blank is not.
        RefusalCase{{"my.prog x.h", "main.c"}, true, "my.prog x.h", "it holds a space" SYNTAX},
        RefusalCase{{"my.prog x.h", "main.c"}, false, nullptr, nullptr},
        RefusalCase{{"my.v1:2.h", "main.c"}, true, nullptr, nullptr},
        // Names that never reach the makefile, and names make and the shell read as written.
        RefusalCase{{"main.c", "my pad.h", "MY PAD.C", "a;b.h"}, true, nullptr, nullptr},
        RefusalCase{
            {"cost$.c", "a=b,c@d+e!f^g.c", "café.c", "lib/pad.c", "x-y_z.c"}, true, nullptr, nullptr}));

#undef SYNTAX

// Every character the rule refuses, one at a time in an object's name between two letters: the
// message names it. Anywhere in a name: "#", quotes, "\", ";", "&", "|", "<", ">", "(", ")", "*",
// "?", "[", "]", "{", "}"; in a rule's name also ":" and "%"; "$" before what the shell expands.
struct RefusedCharacter {
    // Each name puts one character between "a" and "b.c", so the message must name exactly that
    // character.
    const char* name;
    const char* holds; // what the message says the name holds
};

void PrintTo(const RefusedCharacter& c, std::ostream* os) {
    *os << c.name;
}

class MakefileRefusedCharacters : public ::testing::TestWithParam<RefusedCharacter> {};

TEST_P(MakefileRefusedCharacters, EachIsNamed) {
    const RefusedCharacter& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(
        makefileRefusal({QStringLiteral("main.c"), name}, MakefileOptions{}),
        QStringLiteral("The makefile was not written: the schema entry \"%1\" can not go into it, as it "
                       "holds \"%2\", which make or the shell that runs its commands would read as more "
                       "than a file name.~~Rename the file.")
            .arg(name, QString::fromUtf8(c.holds)));
}

// For "$" the message names two characters, the "$" and the one after it that the shell would
// expand.
INSTANTIATE_TEST_SUITE_P(EveryOne, MakefileRefusedCharacters,
                         ::testing::Values(RefusedCharacter{"a#b.c", "#"}, RefusedCharacter{"a'b.c", "'"},
                                           RefusedCharacter{"a\"b.c", "\""}, RefusedCharacter{"a`b.c", "`"},
                                           RefusedCharacter{"a\\b.c", "\\"}, RefusedCharacter{"a;b.c", ";"},
                                           RefusedCharacter{"a&b.c", "&"}, RefusedCharacter{"a|b.c", "|"},
                                           RefusedCharacter{"a<b.c", "<"}, RefusedCharacter{"a>b.c", ">"},
                                           RefusedCharacter{"a(b.c", "("}, RefusedCharacter{"a)b.c", ")"},
                                           RefusedCharacter{"a*b.c", "*"}, RefusedCharacter{"a?b.c", "?"},
                                           RefusedCharacter{"a[b.c", "["}, RefusedCharacter{"a]b.c", "]"},
                                           RefusedCharacter{"a{b.c", "{"}, RefusedCharacter{"a}b.c", "}"},
                                           RefusedCharacter{"a:b.c", ":"}, RefusedCharacter{"a%b.c", "%"},
                                           // "$" and what follows it: a name, a position, a special
                                           // parameter, a brace, a command.
                                           RefusedCharacter{"a$b.c", "$b"}, RefusedCharacter{"a$Zb.c", "$Z"},
                                           RefusedCharacter{"a$1b.c", "$1"}, RefusedCharacter{"a$_b.c", "$_"},
                                           RefusedCharacter{"a${b.c", "${"}, RefusedCharacter{"a$(b.c", "$("},
                                           RefusedCharacter{"a$@b.c", "$@"}, RefusedCharacter{"a$*b.c", "$*"},
                                           RefusedCharacter{"a$#b.c", "$#"}, RefusedCharacter{"a$?b.c", "$?"},
                                           RefusedCharacter{"a$!b.c", "$!"}, RefusedCharacter{"a$$b.c", "$$"},
                                           RefusedCharacter{"a$-b.c", "$-"}));

// A name with a "$" before nothing the shell expands is written, "$" and all (the make run below
// shows the compiler gets it as it is).
TEST(Makefile, ADollarBeforeNothingTheShellExpandsIsWritten) {
    // "$" before ".", "=", "+" or "," is not expanded, so these pass; the make run below shows
    // such a name reaches the compiler.
    for (const char* name : {"a$.c", "a$=b.c", "a$+b.c", "a$,b.c", "a$.b.c"})
        EXPECT_EQ(makefileRefusal({QStringLiteral("main.c"), QString::fromLatin1(name)}, MakefileOptions{}),
                  QString())
            << name;
}

// The dangerous names through a real make, as Compile would run it: refused, the makefile is not
// written and nothing runs. The folder holds commands "b", "b.o" and "b.c" on the search path that
// record it if the shell ever ran them; the recording compiler records any call.
class MakefileDangerousNames : public ::testing::TestWithParam<const char*> {};

TEST_P(MakefileDangerousNames, NothingRuns) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QString::fromLatin1(GetParam());
    const QStringList schema{QStringLiteral("main.c"), name};
    // The names are chosen so that a split name leaves one of these as a command: "a;b.c" would
    // run "b.c". Each script appends its own name to ran.log beside it.
    for (const char* command : {"b", "b.o", "b.c"}) {
        QFile script(QDir(dir.path()).filePath(QString::fromLatin1(command)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\necho ") + command + " >> \"$(dirname \"$0\")/ran.log\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Empty source files exist so that a make run would have real prerequisites and reach its
    // commands.
    for (const QString& source : schema) {
        QFile file(QDir(dir.path()).filePath(source));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString refusal = makefileRefusal(schema, MakefileOptions{});
    // Make runs only if the rule fails to refuse, so a gap in the rule shows up as a ran.log or
    // recorded arguments as well as a failed expectation.
    if (refusal.isEmpty()) {
        // What Compile does when the rule lets a name through.
        kelvane::base::writeTextLines(QDir(dir.path()).filePath(makefileName(schema)),
                                      makefileLines(schema, MakefileOptions{}));
        const QByteArray path = qgetenv("PATH");
        // Puts the scripts ahead of the rest of PATH so a split command resolves to them; PATH is
        // restored right after.
        qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
        runRecordingMake(dir.path(), makefileName(schema));
        qputenv("PATH", path);
    }
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("ran.log"))))
        << "the shell ran a command from the name";
    // Empty recorded arguments mean the compiler was never called.
    EXPECT_EQ(recordedArguments(dir.path()), QByteArray()) << "the compiler ran on a name it got changed";
}

INSTANTIATE_TEST_SUITE_P(Names, MakefileDangerousNames,
                         ::testing::Values("a&b.c", "a;b.c", "a|b.c", "a`b`.c", "a$$b.c", "a$b.c"));

// Names make and the shell read as written go through a real make: the compiler gets them as they
// are, a "$" included.
TEST(MakefileMake, OddButPlainNamesReachTheCompilerAsWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The header with ":" becomes the map name only in a command, where the colon is an ordinary
    // character; it has no source file because headers are not compiled.
    const QStringList schema{"cost$.c", "a=b,c@d+e!f.c", "my.v1:2.h"};
    MakefileOptions o;
    o.mapFile = true;
    ASSERT_EQ(makefileRefusal(schema, o), QString());
    for (const char* name : {"cost$.c", "a=b,c@d+e!f.c"}) {
        QFile source(QDir(dir.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    }
    kelvane::base::writeTextLines(QDir(dir.path()).filePath(makefileName(schema)), makefileLines(schema, o));
    // The first entry "cost$.c" gives the makefile "cost$.mak"; make must exit 0.
    ASSERT_EQ(runRecordingMake(dir.path(), QStringLiteral("cost$.mak")), 0);
    // One bracketed argument per line: each source is compiled with -O0 for the default level,
    // then linked with the map file and the default 80140000 text address into "cost$", with every
    // "$" unchanged.
    EXPECT_EQ(recordedArguments(dir.path()),
              QByteArray("[-O0]\n[-c]\n[-o]\n[cost$.o]\n[cost$.c]\n"
                         "[-O0]\n[-c]\n[-o]\n[a=b,c@d+e!f.o]\n[a=b,c@d+e!f.c]\n"
                         "[cost$.o]\n[a=b,c@d+e!f.o]\n[-Xlinker]\n[-Map]\n[-Xlinker]\n"
                         "[cost$.map]\n[-Xlinker]\n[-Ttext]\n[-Xlinker]\n[80140000]\n"
                         "[-o]\n[cost$]\n"));
    // The output named after -o must exist under the program name, "$" included.
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("cost$"))));
}

} // namespace
