/*
 * Tests the directory browser of the SIOCons page against a simulated target. Pressing the list
 * button sends "dir" and "cd" and fills the list and the current-directory label from the replies;
 * a double click on a row sends a "cd" and then the same refresh. The Directory fixture adds
 * helpers that press, double click a row found by exact text, read the label, and start a target
 * that stops reading after its first CR so that a test writes the reply itself. The tests without
 * a fixture check the reply scan, listingFromLog and the DirBoxDelegate's drawing, colours, row
 * height and font on fixed input.
 */
#include "ConsoleFixture.h"
#include "yaroze/DirBoxDelegate.h"
#include "yaroze/DirectoryListing.h"
#include "yaroze/DirectoryReply.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

using kelvane::yaroze::DirBoxDelegate;
using kelvane::yaroze::directoryReplyComplete;
using kelvane::yaroze::DirectoryReplyScan;
using kelvane::yaroze::listingFromLog;

namespace {

class Directory : public ConsoleFixture {
protected:
    // Clicks the page's "SpeedButton8"; the tests show it sending "dir" CR "cd" CR and returning
    // only once the replies or the quiet limit have ended the wait.
    void press() { page.yarozeDir()->findChild<QPushButton*>("SpeedButton8")->click(); }

    void doubleClick(const QString& line) {
        QListWidget* box = page.yarozeDir()->findChild<QListWidget*>("dirbox");
        const auto found = box->findItems(line, Qt::MatchExactly);
        // An ASSERT in a void helper leaves only the helper, so the calling test goes on after a
        // missing row, with the failure recorded.
        ASSERT_FALSE(found.isEmpty())
            << line.toStdString() << " not in " << dirLines().join('|').toStdString();
        // The row is made current before the signal is emitted directly, so the page finds the
        // same current item as after a real double click.
        box->setCurrentItem(found.first());
        emit box->itemDoubleClicked(found.first());
    }

    QString label() const { return page.yarozeDir()->findChild<QLabel*>("Label28")->text(); }

    // A simulator that answers the first CR and then takes nothing more from the line, so that
    // the test writes the reply to "dir" itself.
    void startScriptedTarget() {
        startSimulator({QStringLiteral("--stall-after"), QStringLiteral("1")});
        connected();
        comm.sendmsg(QStringLiteral("\r"));
        // Waits for the ">>" prompt and then clears the log, so the reply the test sends is the
        // only thing the log holds.
        ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return logLines().join('\n').contains(">>"); }));
        comm.clearlog();
    }
};

// The last row of the simulator's listing, forty hyphens, compared with lines[5].
const QString kRule(40, QLatin1Char('-'));

TEST_F(Directory, ListingAndCurrentDirectoryComeFromTheTarget) {
    startSimulator();
    page.sendFiles()->findChild<QPushButton*>(QStringLiteral("btnConnect"))->click();
    ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return logLines().join('\n').contains(">>"); }));
    press();
    // Eight bytes: the Connect button's CR (1), "dir" CR (4) and "cd" CR (3).
    EXPECT_EQ(sim->wire(8), QByteArray("\rdir\rcd\r"));
    const QStringList lines = dirLines();
    ASSERT_EQ(lines.size(), 6) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("001:."));
    EXPECT_EQ(lines[1], QStringLiteral("002:DATA"));
    EXPECT_EQ(lines[2], QStringLiteral("003:SOUND"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("004:MAIN.EXE;1 ")));
    EXPECT_EQ(lines[5], kRule);
    EXPECT_EQ(label(), QStringLiteral("\\"));
    // No message box came up at any point.
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(Directory, WalkingIntoASubdirectoryAndBack) {
    startSimulator();
    connected();
    press();
    // Drops the first listing's bytes so that the 45 counted below are the walk's alone.
    sim->clearWire();
    doubleClick(QStringLiteral("002:DATA"));
    EXPECT_EQ(label(), QStringLiteral("\\DATA"));
    EXPECT_TRUE(dirLines().contains(QStringLiteral("002:LEVELS")));
    doubleClick(QStringLiteral("002:LEVELS"));
    EXPECT_EQ(label(), QStringLiteral("\\DATA\\LEVELS"));
    doubleClick(QStringLiteral("001:."));
    EXPECT_EQ(label(), QStringLiteral("\\DATA"));
    // Each step is "cd NAME" CR plus the 7-byte refresh: 8+7 for DATA, 10+7 for LEVELS, 6+7 for
    // "..", 45 in all; the "001:." row goes up a level.
    EXPECT_EQ(sim->wire(45), QByteArray("cd DATA\rdir\rcd\rcd LEVELS\rdir\rcd\rcd ..\rdir\rcd\r"));
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(Directory, DoubleClickTableSendsWhatTheLineAsks) {
    struct Row {
        QString line;
        QByteArray wire; // before the refresh's "dir" CR "cd" CR; empty: nothing at all
    };
    // The name is taken up to the first space after the number ("002:DATA dir" gives "cd DATA"),
    // "." gives "cd ..", a ";1" file row sends nothing, and a line without a number sends "cd
    // fail".
    const Row rows[] = {
        {QStringLiteral("002:DATA dir"), "cd DATA\r"},
        {QStringLiteral("001:."), "cd ..\r"},
        {QStringLiteral("003:MAIN.EXE;1"), ""},
        {QStringLiteral("Name"), "cd fail\r"},
    };
    startSimulator();
    connected();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line.toStdString());
        // The list is reduced to the one row so the double click can only find it, and the wire is
        // cleared so each row is judged alone.
        page.yarozeDir()->findChild<QListWidget*>("dirbox")->clear();
        page.yarozeDir()->findChild<QListWidget*>("dirbox")->addItem(row.line);
        sim->clearWire();
        doubleClick(row.line);
        // The fixture's "!" after the expected bytes shows nothing else went out; for the file row
        // only "!" may appear.
        expectNothingMoreThan(row.wire.isEmpty() ? QByteArray() : row.wire + "dir\rcd\r");
    }
    EXPECT_TRUE(desk.boxes.isEmpty());
}

// Not connected (as after the main window's activation), the double click asks first: Yes
// connects and then goes into the directory, whether the port was still open or had been let go
// (for the console program); No sends nothing at all.
TEST_F(Directory, DoubleClickWhileNotConnectedAsksThenGoesIntoTheDirectory) {
    struct Row {
        bool portOpen;
        int answer;
        QByteArray wire;
        QString label;
    };
    // Both port states with both answers; a Yes sends the connect's CR before "cd DATA" and the
    // refresh, a No leaves the label at the top directory.
    const Row rows[] = {
        {true, kelvane::common::AnswerNo, "", "\\"},
        {false, kelvane::common::AnswerNo, "", "\\"},
        {true, kelvane::common::AnswerYes, "\rcd DATA\rdir\rcd\r", "\\DATA"},
        {false, kelvane::common::AnswerYes, "\rcd DATA\rdir\rcd\r", "\\DATA"},
    };
    startSimulator();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.portOpen ? "port open" : "port closed") +
                     (row.answer == kelvane::common::AnswerYes ? ", Yes" : ", No"));
        // Back at the top directory, listed, with nothing of it on the wire.
        connected();
        // The CR ends the "!" the last row's check left on the monitor's line.
        comm.sendmsg(QStringLiteral("\rcd ..\r"));
        // After the "cd .." this relists the top directory, so "002:DATA" is present and the label
        // reads "\".
        press();
        ASSERT_EQ(label(), QStringLiteral("\\"));
        // Closing the port stands for the port having been let go; the workspace flag below is
        // cleared either way.
        if (!row.portOpen) comm.closecom();
        ws.setConnected(false);
        sim->clearWire();
        desk.boxes.clear();
        // The next message box the desk shows gets this answer.
        desk.answerBox(row.answer);

        doubleClick(QStringLiteral("002:DATA"));
        ASSERT_EQ(desk.boxes.size(), 1);
        EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Not Connected"));
        EXPECT_EQ(desk.boxes[0].buttons, kelvane::common::ButtonsYesNo);
        expectNothingMoreThan(row.wire);
        EXPECT_EQ(label(), row.label);
        // The workspace flag follows the answer: Yes connects, No leaves it off.
        EXPECT_EQ(ws.connected(), row.answer == kelvane::common::AnswerYes);
    }
}

// A target that never answers keeps the first press waiting, so the press run by soon lands inside
// that wait.
TEST_F(Directory, ASecondPressBeforeTheAnswerIsRefusedAndDirGoesOutOnce) {
    startSimulator({QStringLiteral("--silent-after"), QStringLiteral("0")});
    connected();
    page.yarozeDir()->findChild<QListWidget*>("dirbox")->addItem(QStringLiteral("001:."));
    desk.answerBox();
    QStringList duringWait;
    soon([&] {
        // Captured during the wait: the marker row is put above the old listing, which is kept.
        duringWait = dirLines();
        press();
    });
    press();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Waiting..."));
    EXPECT_EQ(desk.boxes[0].text, QStringLiteral("Directory currently requested, please wait."));
    // The second press is refused with a box; the default answerBox() answer closes it.
    EXPECT_EQ(desk.boxes[0].icon, 4);
    EXPECT_EQ(duringWait, (QStringList{QStringLiteral("Requesting..  One Moment"), QStringLiteral("001:.")}));
    // The silent target ends the wait: the marker goes, the old listing stays, the log says why.
    EXPECT_EQ(dirLines(), QStringList{QStringLiteral("001:.")});
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("no answer")))
        << logLines().join('\n').toStdString();
    // Only one "dir" CR went out, and no "cd" followed it because the silent "dir" ended the wait.
    expectNothingMoreThan("dir\r");
}

TEST_F(Directory, ForceDisconnectDuringTheWaitEndsItAndLiftsTheMarker) {
    startSimulator({QStringLiteral("--silent-after"), QStringLiteral("0")});
    connected();
    desk.answerBox();
    // The Force Disconnect action fires inside the press's wait.
    soon([&] { page.sendFiles()->findChild<QAction*>(QStringLiteral("ForceDisconnect1"))->trigger(); });
    press();
    EXPECT_FALSE(comm.isOpen());
    EXPECT_FALSE(ws.connected());
    // The list had no old rows here, so with the marker gone it is empty.
    EXPECT_TRUE(dirLines().isEmpty());
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("port is closed")))
        << logLines().join('\n').toStdString();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Yaroze Disconnect"));
    // A new request is not refused by a marker left behind.
    desk.answerBox(kelvane::common::AnswerNo);
    // With the pending request cleared, this press asks to connect instead of showing
    // "Waiting...".
    press();
    EXPECT_EQ(desk.boxes.last().title, QStringLiteral("Not Connected"));
}

TEST_F(Directory, TheExampleReplyGivesTheExampleListing) {
    startScriptedTarget();
    soon([&] {
        // Echo, rule, header, rule, entries, rule, prompt; the listing keeps the entries and the
        // closing rule.
        sim->send("dir\r\n----\r\nName\r\n----\r\n001:.\r\n002:DATA\r\n003:MAIN.EXE;1\r\n----\r\n>>");
    });
    press();
    EXPECT_EQ(dirLines(), (QStringList{"001:.", "002:DATA", "003:MAIN.EXE;1", "----"}));
    // The label keeps its starting text, which the last test shows is "\".
    EXPECT_EQ(label(), QStringLiteral("\\")); // no answer to "cd": the label keeps its text
}

TEST_F(Directory, HyphensInFileNamesStillEndTheWaitAtThePrompt) {
    startScriptedTarget();
    soon([&] {
        // The names' hyphens make three lines with a hyphen before the listing's last rule, so
        // only the prompt may end the wait.
        sim->send("dir\r\n----\r\nDirectory of cdrom:\\\r\n----\r\n001:.\r\n002:MY-FILE.DAT;1\r\n"
                  "003:A-B.TXT;1\r\n----\r\n>>");
    });
    press();
    EXPECT_EQ(dirLines(), (QStringList{"001:.", "002:MY-FILE.DAT;1", "003:A-B.TXT;1", "----"}));
    EXPECT_FALSE(logLines().join('\n').contains(QStringLiteral("no answer")));
}

// A target that talks a lot before its listing: the wait reads each line once and still ends at
// the listing's prompt.
TEST_F(Directory, AChattyTargetStillGivesItsListing) {
    // The simulator sends a flood of lines before its listing, as many as the option's number.
    startSimulator({QStringLiteral("--flood-dir"), QStringLiteral("1500")});
    connected();
    press();
    const QStringList lines = dirLines();
    ASSERT_EQ(lines.size(), 6) << lines.join('|').toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("001:."));
    EXPECT_EQ(lines.last(), kRule);
    EXPECT_FALSE(logLines().join('\n').contains(QStringLiteral("no answer")));
}

TEST(DirectoryReply, EndsAtThePromptAfterTheThirdLineWithAHyphen) {
    struct Row {
        QStringList log;
        bool complete;
    };
    // Rows: a full reply, one without its prompt, one cut off inside hyphenated names, a full one
    // with hyphenated names, a prompt glued to the echo before any rule, and an empty log.
    const Row rows[] = {
        {{"dir", "----", "Name", "----", "001:.", "002:DATA", "003:MAIN.EXE;1", "----", ">>"}, true},
        {{"dir", "----", "Name", "----", "001:.", "002:DATA", "003:MAIN.EXE;1", "----"}, false},
        {{"dir", "----", "Name", "----", "001:.", "002:A-B;1"}, false},
        {{"dir", "----", "Name", "----", "001:.", "002:A-B;1", "003:C-D;1", "----", ">>"}, true},
        {{">>dir", "----", "Name", "----", "001:."}, false},
        {{}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.log.join('|').toStdString());
        EXPECT_EQ(directoryReplyComplete(row.log), row.complete);
        // Line by line, as a wait meets the reply: the last line is the one still being received.
        DirectoryReplyScan scan;
        // Every line but the last goes through add; with an empty log the loop does not run.
        for (int i = 0; i + 1 < row.log.size(); ++i)
            scan.add(row.log[i]);
        // QList::value with index -1 gives an empty QString, so the empty log asks about an empty
        // line and must not be complete.
        EXPECT_EQ(scan.completeWith(row.log.value(row.log.size() - 1)), row.complete);
    }
}

TEST(DirectoryReply, ASecondHyphenLineLastOrNextToLastGivesAnEmptyListing) {
    // The entries start after the second rule; the prompt is not an entry, so a rule with nothing
    // or only ">>" after it gives no rows.
    EXPECT_TRUE(listingFromLog({"dir", "----", "Name", "----"}).isEmpty());
    EXPECT_TRUE(listingFromLog({"dir", "----", "Name", "----", ">>"}).isEmpty());
    EXPECT_EQ(listingFromLog({"dir", "----", "Name", "----", "001:.", ">>"}), QStringList{"001:."});
}

// Folders are marked by the style's folder icon, not by colours that read as a stuck selection.
TEST(DirBox, AFolderRowCarriesAnIconAndAFileRowNone) {
    DirBoxDelegate delegate;
    QStandardItemModel model;
    // Counts pixels that are not white in the icon's columns from x=2; the magenta fill means any
    // pixel the delegate leaves unpainted also counts.
    const auto iconArea = [&](const QString& line) {
        model.clear();
        model.appendRow(new QStandardItem(line));
        QImage image(200, DirBoxDelegate::LineHeight, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        {
            QPainter painter(&image);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        int notBackground = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 2; x < 2 + DirBoxDelegate::IconPixels; ++x)
                if (QColor(image.pixel(x, y)) != QColor(Qt::white)) ++notBackground;
        return notBackground;
    };
    EXPECT_GT(iconArea(QStringLiteral("002:DATA")), 20);
    EXPECT_GT(iconArea(QStringLiteral("001:.")), 20);
    // A file's first letter is narrower than the icon: most of the area stays white.
    EXPECT_LT(iconArea(QStringLiteral("003:MAIN.EXE;1")), iconArea(QStringLiteral("002:DATA")));
    // The row still holds its text as it came, for the double click and for screen readers.
    kelvane::yaroze::YarozeDirPage dirPage;
    // The list item keeps the raw line; only the delegate draws it differently.
    dirPage.showListing({QStringLiteral("002:DATA")});
    EXPECT_EQ(dirPage.findChild<QListWidget*>("dirbox")->item(0)->text(), QStringLiteral("002:DATA"));
}

TEST(DirBox, TheDelegateDrawsTheFourLineKindsInTheirColours) {
    struct Row {
        QString line;
        bool selected;
        QColor text;
        QColor background;
    };
    // Folder and file rows are black on white, a selected row white on navy (0,0,128), the
    // "Requesting.." marker white on maroon (128,0,0).
    const Row rows[] = {
        {QStringLiteral("002:DATA"), false, Qt::black, Qt::white},
        {QStringLiteral("003:MAIN.EXE;1"), false, Qt::black, Qt::white},
        {QStringLiteral("002:DATA"), true, Qt::white, QColor(0, 0, 128)},
        {QStringLiteral("Requesting..  One Moment"), false, Qt::white, QColor(128, 0, 0)},
    };
    DirBoxDelegate delegate;
    QStandardItemModel model;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line.toStdString());
        model.clear();
        model.appendRow(new QStandardItem(row.line));
        QImage image(200, DirBoxDelegate::LineHeight, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        option.state = row.selected ? QStyle::State_Selected : QStyle::State_None;
        {
            QPainter painter(&image);
            delegate.paint(&painter, option, model.index(0, 0));
        }
        EXPECT_EQ(QColor(image.pixel(199, 8)), row.background);
        // Pixels at both ends of the middle row, outside the text, must show the background.
        EXPECT_EQ(QColor(image.pixel(0, 8)), row.background); // text starts two pixels in
        bool textSeen = false;
        // Searches the text area until one pixel in the expected text colour is found.
        for (int y = 0; y < image.height() && !textSeen; ++y)
            for (int x = 2; x < 120 && !textSeen; ++x)
                textSeen = QColor(image.pixel(x, y)) == row.text;
        EXPECT_TRUE(textSeen);
        // The static colour functions must agree with what paint drew.
        EXPECT_EQ(DirBoxDelegate::textColor(row.line, row.selected), row.text);
        EXPECT_EQ(DirBoxDelegate::backgroundColor(row.line, row.selected), row.background);
        EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)).height(), 16);
    }
}

TEST(DirBox, ListUsesTheDelegateAndAFixedPitchFont) {
    kelvane::yaroze::YarozeDirPage dirPage;
    EXPECT_NE(qobject_cast<DirBoxDelegate*>(dirPage.findChild<QListWidget*>("dirbox")->itemDelegate()),
              nullptr);
    EXPECT_EQ(dirPage.findChild<QListWidget*>("dirbox")->font().family(), QStringLiteral("MS LineDraw"));
    // When "MS LineDraw" is not installed, listFont must resolve to the system's fixed-pitch font.
    if (!QFontDatabase::hasFamily(QStringLiteral("MS LineDraw"))) {
        EXPECT_EQ(QFontInfo(DirBoxDelegate::listFont()).family(),
                  QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
    }
    EXPECT_EQ(DirBoxDelegate::listFont().pixelSize(), 12);
    // The starting label texts, which the tests with no "cd" reply rely on.
    EXPECT_EQ(dirPage.findChild<QLabel*>("Label28")->text(), QStringLiteral("\\"));
    EXPECT_EQ(dirPage.findChild<QLabel*>("Label29")->text(), QStringLiteral("Current Directory:"));
}

} // namespace
