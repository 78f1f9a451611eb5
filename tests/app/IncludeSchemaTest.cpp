#include "IncludeSchema.h"

#include <QSet>
#include <gtest/gtest.h>

using kelvane::app::includeEntry;
using kelvane::app::schemaFromSource;

namespace {

std::function<bool(const QString&)> workDirWith(const QStringList& files) {
    const QSet<QString> names(files.begin(), files.end());
    return [names](const QString& fileName) { return names.contains(fileName); };
}

struct EntryCase {
    const char* line;
    QStringList schema;
    QStringList workDir;
    const char* expected;
};

TEST(IncludeEntry, DerivesTheEntryFromTheLine) {
    const QStringList main{QStringLiteral("main.c")};
    const QStringList padC{QStringLiteral("pad.c")};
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
    };
    for (const SchemaCase& c : cases) {
        EXPECT_EQ(schemaFromSource(QString::fromLatin1(c.mainName), c.lines, workDirWith(c.workDir)),
                  c.expected)
            << c.lines.join(" | ").toStdString();
    }
}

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
