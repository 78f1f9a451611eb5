#include "common/Desk.h"
#include "QtPrinters.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kelvane::common;

TEST(Desk, TildesBecomeLineBreaksInMessageTexts) {
    EXPECT_EQ(tildeToLineBreaks("File has been modified.~~Do you want to save?"),
              "File has been modified.\n\nDo you want to save?");
    EXPECT_EQ(tildeToLineBreaks("No tilde"), "No tilde");
}

TEST(Desk, DialogFiltersMatchEitherCaseAndStarDotStarMeansEveryFile) {
    EXPECT_EQ(qtNameFilters(
                  "C Code (*.C)|*.C|Code Warrior (*.CWP)|*.CWP|Header File (*.H)|*.H|All Files (*.*)|*.*"),
              QStringList({"C Code (*.C) (*.[Cc])", "Code Warrior (*.CWP) (*.[Cc][Ww][Pp])",
                           "Header File (*.H) (*.[Hh])", "All Files (*.*) (*)"}));
    EXPECT_EQ(qtNameFilters("Batch (*.bsf;*.txt)|*.bsf;*.txt"),
              QStringList({"Batch (*.bsf;*.txt) (*.[Bb][Ss][Ff] *.[Tt][Xx][Tt])"}));
    EXPECT_EQ(qtNameFilters("Auto Files (AUTO*.*)|AUTO*.*"),
              QStringList({"Auto Files (AUTO*.*) ([Aa][Uu][Tt][Oo]*)"}));
    EXPECT_EQ(qtNameFilters(""), QStringList());
}

// What the dialog shows of a filter, and which names it lets through, as Qt reads the filter.
TEST(Desk, DialogFiltersLetThroughTheNamesTheyDidOnTheirOwnSystem) {
    static const QRegularExpression strip(QStringLiteral(R"(^(.*)\(([^()]*)\)$)"));
    struct Case {
        const char* filter;
        const char* shown;
        QStringList pass, stop;
    };
    const Case cases[] = {
        {"Auto Files (AUTO*.*)|AUTO*.*",
         "Auto Files (AUTO*.*)",
         {"auto", "AUTO", "Auto", "auto.txt", "AUTOEXEC.BAT", "Auto2"},
         {"main.c", "myauto", "batch"}},
        {"Batch Files (BATCH*.*)|BATCH*.*",
         "Batch Files (BATCH*.*)",
         {"batch", "BATCH1", "batch.bsf"},
         {"auto", "xbatch"}},
        {"All Files (*.*)|*.*", "All Files (*.*)", {"auto", "main.c", "MAIN.EXE", ".hidden"}, {}},
        {"C Code (*.C)|*.C", "C Code (*.C)", {"main.c", "MAIN.C", "Main.c"}, {"main", "main.cc", "main.h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        const QStringList filters = qtNameFilters(QString::fromLatin1(c.filter));
        ASSERT_EQ(filters.size(), 1);
        const auto m = strip.match(filters[0]);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(m.captured(1).trimmed(), QString::fromLatin1(c.shown));
        auto passes = [&](const QString& name) {
            for (const QString& pattern : m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                        .match(name)
                        .hasMatch())
                    return true;
            return false;
        };
        for (const QString& name : c.pass)
            EXPECT_TRUE(passes(name)) << name.toStdString();
        for (const QString& name : c.stop)
            EXPECT_FALSE(passes(name)) << name.toStdString();
    }
}

TEST(Desk, FileDialogsStartInTheWorkingDirectory) {
    const QString before = QDir::currentPath();
    QTemporaryDir work;
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    EXPECT_EQ(QDir(fileset(0, "Open", "C Code (*.C)|*.C").directory).canonicalPath(),
              QDir(work.path()).canonicalPath());
    EXPECT_EQ(QDir(fileset(1, "Save", "C Code (*.C)|*.C", "main.c", "C").directory).canonicalPath(),
              QDir(work.path()).canonicalPath());
    QDir::setCurrent(before);
}
