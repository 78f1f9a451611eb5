/*
 * Tests the helpers that take a directory listing and the current directory out of a terminal log,
 * turn a double-clicked listing line into a directory change, and pick each line's colours.
 */
#include "DirectoryListing.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kelvane::target;

TEST(DirectoryListing, IsTakenFromTheLogBetweenTheSecondDashLineAndTheLastLine) {
    struct Case {
        QStringList log;
        QStringList listing;
    };
    // The listing keeps the closing dash line and drops only the final line; when the second dash
    // line is the last or next-to-last line, the listing is empty.
    const Case cases[] = {
        {{"dir", "----", "Name", "----", "001:.", "002:DATA", "003:MAIN.EXE;1", "----", ">>"},
         {"001:.", "002:DATA", "003:MAIN.EXE;1", "----"}},
        {{"dir", "----", "Name", "----"}, {}},       // the second dash line is the last line
        {{"dir", "----", "Name", "----", ">>"}, {}}, // or the next-to-last
        {{"dir", "----"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listingFromLog(c.log), c.listing) << c.log.join('|').toStdString();
    // dashLineCount counts every dash line in the log, three here.
    EXPECT_EQ(dashLineCount({"dir", "----", "Name", "----", "001:.", "----", ">>"}), 3);
}

TEST(DirectoryListing, CurrentDirectoryIsTheTextAfterTheColonOfTheSecondLine) {
    EXPECT_EQ(currentDirectoryFromLog({"cd", "cd:\\DATA", ">>"}), std::optional<QString>("\\DATA"));
    // With no colon on the second line the result is the text "fail" rather than nullopt; a
    // one-line log gives nullopt.
    EXPECT_EQ(currentDirectoryFromLog({"cd", "no colon here", ">>"}), std::optional<QString>("fail"));
    EXPECT_EQ(currentDirectoryFromLog({"cd"}), std::nullopt);
}

TEST(DirectoryListing, DoubleClickChangesByLineKind) {
    struct Case {
        QString line;
        DirectoryChange::Kind kind;
        QString name;
    };
    // "." goes to the parent, the MAIN.EXE;1 line changes nothing, and a name ends at the first
    // space; a line with no colon still reads as Into, with the name "fail".
    const Case cases[] = {
        {"001:.", DirectoryChange::Parent, ""},
        {"003:MAIN.EXE;1", DirectoryChange::None, ""},
        {"002:DATA", DirectoryChange::Into, "DATA"},
        {"002:DATA dir", DirectoryChange::Into, "DATA"},
        {"Name", DirectoryChange::Into, "fail"},
    };
    for (const Case& c : cases) {
        const DirectoryChange change = changeFor(c.line);
        EXPECT_EQ(change.kind, c.kind) << c.line.toStdString();
        EXPECT_EQ(change.name, c.name) << c.line.toStdString();
    }
}

TEST(DirectoryListing, LinesAreColouredByKindAndSelection) {
    struct Case {
        QString line;
        bool selected;
        QColor text, background;
    };
    const QColor navy(0, 0, 128), maroon(128, 0, 0), yellow(255, 255, 0);
    // Directory lines are yellow on black, plain files black on white, a selected line white on
    // navy, and RequestMarker white on maroon.
    const Case cases[] = {
        {"002:DATA", false, yellow, Qt::black},
        {"003:MAIN.EXE;1", false, Qt::black, Qt::white},
        {"003:MAIN.EXE;1", true, Qt::white, navy},
        {RequestMarker, false, Qt::white, maroon},
    };
    for (const Case& c : cases) {
        const LineColors colors = lineColors(c.line, c.selected, Qt::black);
        EXPECT_EQ(colors.text, c.text) << c.line.toStdString();
        EXPECT_EQ(colors.background, c.background) << c.line.toStdString();
    }
}
