/*
 * Checks the pure functions that read a monitor's "dir" and "cd" replies out of the terminal log.
 * listingFromLog cuts out the entry lines, while dashLineCount and directoryReplyComplete judge
 * how far the reply has come. DirectoryReplyScan must reach the same verdict when it is fed one
 * line at a time, with the last line held back as still arriving. Further tests cover
 * currentDirectoryFromLog, changeFor (what a double click on a listed line does), isFolderEntry
 * and lineColors. Each test runs a table of cases in a loop, so a failure names the input that
 * caused it.
 */
#include "yaroze/DirectoryListing.h"
#include "QtPrinters.h"
#include "yaroze/DirectoryReply.h"

#include <gtest/gtest.h>

using namespace kelvane::yaroze;

// In the first case the second dash line is the fourth line, and the listing runs from the line
// after it up to, but not including, the last line ">>". So the closing dash line is part of the
// listing and the prompt is not.
TEST(DirectoryListing, IsTakenFromTheLogBetweenTheSecondDashLineAndTheLastLine) {
    struct Case {
        QStringList log;
        QStringList listing;
    };
    // The last three cases give an empty listing because nothing lies between the second dash line
    // and the last line, or because there is no second dash line at all.
    const Case cases[] = {
        {{"dir", "----", "Name", "----", "001:.", "002:DATA", "003:MAIN.EXE;1", "----", ">>"},
         {"001:.", "002:DATA", "003:MAIN.EXE;1", "----"}},
        {{"dir", "----", "Name", "----"}, {}},       // the second dash line is the last line
        {{"dir", "----", "Name", "----", ">>"}, {}}, // or the next-to-last
        {{"dir", "----"}, {}},
        {{}, {}},
    };
    // The log is joined with '|' so that a failing case prints its whole input on one line.
    for (const Case& c : cases)
        EXPECT_EQ(listingFromLog(c.log), c.listing) << c.log.join('|').toStdString();
    // The dash lines are counted after the "dir" echo; this log has three of them.
    EXPECT_EQ(dashLineCount({"dir", "----", "Name", "----", "001:.", "----", ">>"}), 3);
}

// What comes before the echo of "dir" (a greeting with a line of dashes, an earlier reply) is not
// part of the reply: the dash lines are counted from the last echo, or from the top without one.
TEST(DirectoryListing, IsCountedFromTheLastEchoOfTheCommand) {
    // dashes is what dashLineCount must give, and complete is what both directoryReplyComplete and
    // the line-by-line scan must give.
    struct Case {
        const char* what;
        QStringList log;
        QStringList listing;
        int dashes;
        bool complete;
    };
    // Take "a greeting dash line, the reply not yet ended": after the echo only two dash lines
    // follow, so the reply is incomplete. "002:DATA" is dropped as the last line, which leaves
    // {"001:."}. In "the prompt on the third dash line itself", "---->>" counts as the third dash
    // line, but the prompt has to come on a later line, so the reply is still incomplete.
    const Case cases[] = {
        {"a greeting dash line before the echo",
         {"----", "Monitor", "dir", "----", "Name", "----", "001:.", "002:DATA", "----", ">>"},
         {"001:.", "002:DATA", "----"},
         3,
         true},
        {"the prompt before the echo",
         {"----", "Monitor", ">>dir", "----", "Name", "----", "001:.", "----", ">>"},
         {"001:.", "----"},
         3,
         true},
        {"the prompt and a space before the echo",
         {"---- Monitor >> dir ", "----", "Name", "----", "001:.", "----", ">>"},
         {"001:.", "----"},
         3,
         true},
        {"no echo: the whole log counts",
         {"----", "Name", "----", "001:.", "002:A-B;1", "----", ">>"},
         {"001:.", "002:A-B;1", "----"},
         4,
         true},
        {"an earlier reply before the last echo",
         {"dir", "----", "Name", "----", "001:.", "----", ">>dir", "----", "Name", "----", "001:.", "002:X",
          "----", ">>"},
         {"001:.", "002:X", "----"},
         3,
         true},
        {"a greeting dash line, the reply not yet ended",
         {"----", "Monitor", "dir", "----", "Name", "----", "001:.", "002:DATA"},
         {"001:."},
         2,
         false},
        {"the echo still last", {"----", "Name", "----", "001:.", "----", ">>", "dir"}, {}, 0, false},
        // The prompt counts only on a line after the third dash line.
        {"the prompt after two dash lines",
         {"dir", "----", "Name", "----", "001:.", ">>"},
         {"001:."},
         2,
         false},
        {"the prompt on the third dash line itself",
         {"dir", "----", "Name", "----", "001:.", "---->>"},
         {"001:."},
         3,
         false},
        {"the prompt on a dash line after the third",
         {"dir", "----", "Name", "----", "001:.", "----", "---->>"},
         {"001:.", "----"},
         4,
         true},
        {"a listing line is no echo",
         {"dir", "----", "Name", "----", "001:.", "002:DIR", "003:dir;1", "----", ">>"},
         {"001:.", "002:DIR", "003:dir;1", "----"},
         3,
         true},
    };
    // SCOPED_TRACE tags every failure inside this iteration with the case's description.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listingFromLog(c.log), c.listing);
        EXPECT_EQ(dashLineCount(c.log), c.dashes);
        EXPECT_EQ(directoryReplyComplete(c.log), c.complete);
        // Line by line, as a wait meets the reply: the last line is the one still being received.
        DirectoryReplyScan scan;
        // The scan sees all lines but the last through add(), matching a wait that has not yet
        // received the final line in full. Every log in this table has at least one line, which
        // last() needs.
        for (int i = 0; i + 1 < c.log.size(); ++i)
            scan.add(c.log[i]);
        EXPECT_EQ(scan.completeWith(c.log.last()), c.complete);
    }
}

// The second line "cd:\DATA" yields the text after its colon, "\DATA".
TEST(DirectoryListing, CurrentDirectoryIsTheTextAfterTheColonOfTheSecondLine) {
    EXPECT_EQ(currentDirectoryFromLog({"cd", "cd:\\DATA", ">>"}), std::optional<QString>("\\DATA"));
    EXPECT_EQ(currentDirectoryFromLog({"cd", "no colon here", ">>"}), std::optional<QString>("fail"));
    // With only the echo there is no second line, so there is no directory to report.
    EXPECT_EQ(currentDirectoryFromLog({"cd"}), std::nullopt);
}

// "001:." asks for the parent directory, and a name with a ";1" suffix is a file, which changes
// nothing. "002:DATA dir" gives "DATA", so the name ends at the first space.
TEST(DirectoryListing, DoubleClickChangesByLineKind) {
    struct Case {
        QString line;
        DirectoryChange::Kind kind;
        QString name;
    };
    const Case cases[] = {
        {"001:.", DirectoryChange::Parent, ""},      {"003:MAIN.EXE;1", DirectoryChange::None, ""},
        {"002:DATA", DirectoryChange::Into, "DATA"}, {"002:DATA dir", DirectoryChange::Into, "DATA"},
        {"Name", DirectoryChange::Into, "fail"},
    };
    for (const Case& c : cases) {
        const DirectoryChange change = changeFor(c.line);
        EXPECT_EQ(change.kind, c.kind) << c.line.toStdString();
        EXPECT_EQ(change.name, c.name) << c.line.toStdString();
    }
}

// Going by the cases, a folder entry needs digits before the colon and no file suffix. ":DATA" and
// "a2:DATA" fail the digit rule, and headers, dash lines and the empty line are not entries.
TEST(DirectoryListing, FolderEntriesAreEntryLinesThatAreNoFile) {
    const std::pair<const char*, bool> cases[] = {
        {"002:DATA", true},
        {"001:.", true},
        {"002:DATA dir", true},
        {"003:MAIN.EXE;1", false},
        {"Requesting..  One Moment", false},
        {"Name", false},
        {"----", false},
        {":DATA", false},
        {"a2:DATA", false},
        {"", false},
    };
    // The cases are plain char strings, so each is converted with fromLatin1 before the call.
    for (const auto& [line, folder] : cases)
        EXPECT_EQ(kelvane::yaroze::isFolderEntry(QString::fromLatin1(line)), folder) << line;
}

TEST(DirectoryListing, LinesAreColouredByKindAndSelection) {
    struct Case {
        QString line;
        bool selected;
        QColor text, background;
    };
    // The selection background and the request-marker background are given here as exact RGB
    // values, so the comparison is by colour value.
    const QColor navy(0, 0, 128), maroon(128, 0, 0);
    const Case cases[] = {
        {"002:DATA", false, Qt::black, Qt::white},       {"002:DATA", true, Qt::white, navy},
        {"003:MAIN.EXE;1", false, Qt::black, Qt::white}, {"003:MAIN.EXE;1", true, Qt::white, navy},
        {RequestMarker, false, Qt::white, maroon},
    };
    for (const Case& c : cases) {
        // Qt::black is passed as the normal text colour. Unselected entry lines come back with it
        // on white, and selected ones come back white on navy.
        const LineColors colors = lineColors(c.line, c.selected, Qt::black);
        EXPECT_EQ(colors.text, c.text) << c.line.toStdString();
        EXPECT_EQ(colors.background, c.background) << c.line.toStdString();
    }
}
