/*
 * Pins down how a build schema entry is derived from #include lines. includeEntry takes one line,
 * the schema built so far and an existence test for the working directory. When the named header's
 * ".c" file exists and is not yet in the schema, it gives that ".c" name; otherwise it gives the
 * header name. Malformed lines give the exact tokens recorded in the table, such as "fail".
 * schemaFromSource lists the main file, then adds the entry of each line that counts as an
 * include. The tests check that it matches includeEntry applied line by line, including the
 * existence queries it makes.
 */
#include "app/IncludeSchema.h"

#include <QSet>
#include <gtest/gtest.h>

using kelvane::app::includeEntry;
using kelvane::app::schemaFromSource;

namespace {

// Exact, case-sensitive membership in a set stands in for a file-exists check on the working
// directory.
std::function<bool(const QString&)> workDirWith(const QStringList& files) {
    const QSet<QString> names(files.begin(), files.end());
    return [names](const QString& fileName) { return names.contains(fileName); };
}

// One row per case: the source line, the schema so far, the files present in the working
// directory, and the entry expected.
struct EntryCase {
    const char* line;
    QStringList schema;
    QStringList workDir;
    const char* expected;
};

TEST(IncludeEntry, DerivesTheEntryFromTheLine) {
    const QStringList main{QStringLiteral("main.c")};
    const QStringList padC{QStringLiteral("pad.c")};
    // The rows show the name as the word after the first space. "// #include \"pad.h\"" yields
    // "#include", which becomes "#include.c" when such a file exists. A bare "#include" yields
    // "fail", or "fail.c" if that exists.
    const EntryCase cases[] = {
        {"#include <libps.h>", main, padC, "libps.h"},
        {"#include \"pad.h\"", main, padC, "pad.c"},
        {"#include \"pad.h\"", main, {}, "pad.h"},
        {"#include <pad.h>", main, padC, "pad.c"},
        {"#include \"pad\"", main, padC, "pad.c"},
        {"#include \"pad.h\" /* pads */", main, padC, "pad.c"},
        {"#include  \"pad.h\"", main, padC, "pad.c"},
        {"//#include \"pad.h\"", main, padC, "pad.c"},
        {"// #include \"pad.h\"", main, padC, "#include"},
        {"// #include \"pad.h\"", main, {"#include.c"}, "#include.c"},
        {"#include", main, padC, "fail"},
        {"#include", main, {"fail.c"}, "fail.c"},
        {"#include ", main, padC, "fail"},
        {"#include<stdio.h>", main, {"stdio.c"}, "fail"},
        {"#include<stdio.h> // io", main, {"stdio.c"}, "//"},
        {"#include\t\"pad.h\"", main, padC, "fail"},
        {"#include\t\"pad.h\" /* pads */", main, padC, "/*"},
        {"#include pad.h\"", main, padC, "fail"},
        {"#include \"sub\\mod.h\"", main, {"mod.c"}, "sub\\mod.c"},
        {"#include \"sub\\mod.h\"", main, {"sub\\mod.c"}, "sub\\mod.h"},
        {"#include <sys/types.h>", main, {"types.c"}, "sys/types.c"},
        {"#include \"pad.h\"", {"main.c", "pad.c"}, padC, "pad.h"},
        {"#include \"pad.h\"", {"main.c", "PAD.C"}, padC, "pad.h"},
        {"#include \"Pad.h\"", {"main.c", "pad.c"}, {"Pad.c"}, "Pad.h"},
        {"#include \"pad.h\"", {"pad.c"}, padC, "pad.h"},
        {"#include \"pad.h\"", {"main.c", "pad.c.c", "xpad.c"}, padC, "pad.c"},
        {"#include \"\xE9.h\"",
         {"main.c", QStringLiteral("\u00C9.C")},
         {QStringLiteral("\u00E9.c")},
         "\xE9.c"},
    };
    // Latin-1 decoding turns the \xE9 byte into é, matching the QStringLiteral forms in the schema
    // and the directory.
    for (const EntryCase& c : cases) {
        const QString line = QString::fromLatin1(c.line);
        EXPECT_EQ(includeEntry(line, c.schema, workDirWith(c.workDir)), QString::fromLatin1(c.expected))
            << line.toStdString() << " with schema " << c.schema.join(',').toStdString();
    }
}

struct SchemaCase {
    const char* mainName;
    QStringList lines;
    QStringList workDir;
    QStringList expected;
};

// Each include line adds one entry, duplicates included. The second "pad.h" stays a header because
// pad.c is already listed. "#INCLUDE" and "# include" are not include lines.
TEST(SchemaFromSource, ListsTheMainFileThenOneEntryPerIncludeLine) {
    const SchemaCase cases[] = {
        {"main.c",
         {"#include <libps.h>", "#include \"pad.h\"", "#include \"pad.h\""},
         {"pad.c"},
         {"main.c", "libps.h", "pad.c", "pad.h"}},
        {"main.c",
         {"#include \"pad.h\"", "int main(void) {", "#define PADS 2", "}", "#include \"gfx.h\""},
         {"pad.c", "gfx.c"},
         {"main.c", "pad.c", "gfx.c"}},
        {"main.c", {"#INCLUDE \"pad.h\"", "# include \"pad.h\""}, {"pad.c"}, {"main.c"}},
        {"pad.c", {"#include \"pad.h\""}, {"pad.c"}, {"pad.c", "pad.h"}},
        {"MAIN.C", {"#include \"main.h\""}, {"main.c"}, {"MAIN.C", "main.h"}},
        {"main.c",
         {"#include <libps.h>", "#include <libps.h>", "#include"},
         {},
         {"main.c", "libps.h", "libps.h", "fail"}},
        {"main.c", {}, {"pad.c"}, {"main.c"}},
        {"main.c",
         {"#include \"PAD.h\"", "#include \"pad.h\"", "#include <Pad.h>"},
         {"PAD.c", "pad.c", "Pad.c"},
         {"main.c", "PAD.c", "pad.h", "Pad.h"}},
        {"main.c",
         {QStringLiteral("#include \"\u00C9.h\""), QStringLiteral("#include \"\u00E9.h\"")},
         {QStringLiteral("\u00C9.c"), QStringLiteral("\u00E9.c")},
         {"main.c", QStringLiteral("\u00C9.c"), QStringLiteral("\u00E9.c")}},
    };
    // The lines are joined with " | " in the failure message so the failing case can be told
    // apart.
    for (const SchemaCase& c : cases) {
        EXPECT_EQ(schemaFromSource(QString::fromLatin1(c.mainName), c.lines, workDirWith(c.workDir)),
                  c.expected)
            << c.lines.join(" | ").toStdString();
    }
}

// Checks schemaFromSource against a reference that feeds each include line to includeEntry with
// the schema built so far.
TEST(SchemaFromSource, GivesWhatIncludeEntryGivesLineByLine) {
    // Names that differ in ASCII case only, or in the case of a Latin-1 letter, over many lines.
    QStringList lines;
    QStringList workDir;
    const QStringList stems = {"pad", "PAD", "Pad", QStringLiteral("\u00E9"), QStringLiteral("\u00C9"),
                               "main"};
    // Every stem and number combination recurs, so duplicates and case variants arise. For
    // example, k=0 gives stem "pad0" in angle form, adds "int v0;", and puts pad0.c in the
    // directory.
    for (int k = 0; k < 3000; ++k) {
        const QString stem = stems[k % stems.size()] + QString::number(k % 97);
        lines << (k % 3 ? QStringLiteral("#include \"%1.h\"") : QStringLiteral("#include <%1.h>")).arg(stem);
        if (k % 5 == 0) lines << QStringLiteral("int v%1;").arg(k);
        if (k % 4 == 0) workDir << stem + QStringLiteral(".c");
    }
    QStringList asked;
    // Wraps the existence test so every file name asked for is recorded in order.
    const auto exists = [names = workDirWith(workDir), &asked](const QString& fileName) {
        asked << fileName;
        return names(fileName);
    };
    QStringList expected{QStringLiteral("main.c")};
    // The contains test picks out every generated include line and skips the "int v" lines.
    for (const QString& line : lines)
        if (line.contains(QLatin1String("#include"))) expected << includeEntry(line, expected, exists);
    // The reference run's queries are kept and the log is emptied, so the next run is compared on
    // its own.
    const QStringList expectedAsked = asked;
    asked.clear();
    EXPECT_EQ(schemaFromSource(QStringLiteral("main.c"), lines, exists), expected);
    // Equal query logs mean schemaFromSource asks the same names in the same order, with no lookup
    // skipped or added.
    EXPECT_EQ(asked, expectedAsked);
}

// Only the last path component is looked up: "lib/sub\\pad.h" asks for "pad.c", and "a:b.h" asks
// for "b.c", so '/', '\\' and ':' all end a directory part.
TEST(IncludeEntry, AsksTheWorkingDirectoryForTheFileNameOnly) {
    QStringList asked;
    const auto exists = [&asked](const QString& fileName) {
        asked.append(fileName);
        return false;
    };
    includeEntry(QStringLiteral("#include \"lib/sub\\pad.h\""), {QStringLiteral("main.c")}, exists);
    includeEntry(QStringLiteral("#include <a:b.h>"), {QStringLiteral("main.c")}, exists);
    EXPECT_EQ(asked, (QStringList{"pad.c", "b.c"}));
}

} // namespace
