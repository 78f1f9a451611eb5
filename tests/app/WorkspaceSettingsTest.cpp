/*
 * Runs the program through its fixture to check how the workspace settings are kept on disk: an
 * 80-byte record in defs.dat, a 72-byte style table in cols.dat and the keyword lists in key1.dat
 * to key3.dat. Each test writes files before start(), which loads them, then reads them back after
 * FormClose() or close(), which saves them. The desk fake collects message boxes and counts modal
 * windows, so a test can tell whether a step failed. Loading and saving both stop at the first
 * failing step, so later files are neither read nor written. The progress and about windows are
 * also checked on their own.
 */
#include "ProgramFixture.h"

#include "app/TfrmAboutbox.h"
#include "common/SettingsValues.h"
#include "common/StatusPanels.h"
#include "common/Tfprog.h"
#include "editor/EditorOptionsPage.h"
#include "editor/EditorPage.h"
#include "editor/SyntaxPage.h"
#include "editor/TSRichEdit.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/Tf_comm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

using kelvane::editor::EditorOptionsPage;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the records below can be
// written with spaces between their fields.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

// A record written by hand: every field that the window shows away from its default.
const QByteArray StoredDefs = hex("20 40 80 00"             // bgcolor: red 0x20, green 0x40, blue 0x80
                                  "0C 00 00 00"             // fontsize 12
                                  "56 34 12 00"             // fontcolor: red 0x56, green 0x34, blue 0x12
                                  "05 00 00 00"             // baudidx 5 ("57600")
                                  "02 00 00 00"             // comidx 2 ("COMM 3")
                                  "FA 00 00 00"             // synctime 250
                                  "00 01 01"                // jumpvis off, syntaxon on, wrapon on
                                  "07 43 6F 75 72 69 65 72" // "Courier"
                                  "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                  "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                  "01" // bold
                                  "00");

// Empty lines are dropped, so the newline after a file's last line adds no empty entry.
QStringList memoLines(QPlainTextEdit* memo) {
    return memo->toPlainText().split('\n', Qt::SkipEmptyParts);
}

} // namespace

class WorkspaceSettings : public ProgramFixture {};

// With no files, start() writes the default 80-byte record and the 72-byte style table, and both
// status bar switches read OFF. Close then writes a keyword file only for a list that has lines:
// list 1 (emptied) and list 3 get no file, and list 2 gets its two lines, each ended by CR LF.
TEST_F(WorkspaceSettings, FirstStartCreatesDefaultsAndCloseWritesOnlyListsWithLines) {
    start();
    // The same length as StoredDefs: 6 fields of 4 bytes, 3 switch bytes, 30 bytes of font name,
    // the bold byte and one more byte make 80.
    EXPECT_EQ(readBytes(programFile("defs.dat")).size(), 80);
    EXPECT_EQ(readBytes(programFile("cols.dat")), hex("0F000000 0F000000 0F000000 0F000000 0F000000 0F000000"
                                                      "00000000 00000000 00000000 00000000 00000000 00000000"
                                                      "000000000000 000000000000 000000000000 000000000000"));
    EXPECT_EQ(editorOptions()->findChild<QLabel*>("Label7")->text(), "MS Sans Serif");
    EXPECT_EQ(sbar()->panelText(5), "Syntax OFF");
    EXPECT_EQ(sbar()->panelText(6), "Wrap OFF");

    // The built-in list 1 a fresh install shows emptied first: a list without lines has no file.
    syntaxPage()->findChild<QPlainTextEdit*>("Memo1")->clear();
    syntaxPage()->findChild<QPlainTextEdit*>("Memo2")->setPlainText("sprite\nGsOT");
    ASSERT_TRUE(ide().FormClose());
    EXPECT_FALSE(QFile::exists(programFile("key1.dat")));
    EXPECT_EQ(readBytes(programFile("key2.dat")), QByteArray("sprite\r\nGsOT\r\n"));
    EXPECT_FALSE(QFile::exists(programFile("key3.dat")));
    // No message box came up at start or at close.
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(WorkspaceSettings, StoredRecordIsAppliedToTheControls) {
    writeBytes(programFile("defs.dat"), StoredDefs);
    start();
    const QColor background(0x20, 0x40, 0x80);
    const QColor fontColor(0x56, 0x34, 0x12);
    EXPECT_EQ(editorPage()->prgwin()->palette().color(QPalette::Base), background);
    EXPECT_EQ(EditorOptionsPage::labelBackground(editorOptions()->findChild<QLabel*>("Label12")), background);
    EXPECT_EQ(EditorOptionsPage::labelBackground(editorOptions()->findChild<QLabel*>("Label3")), background);
    EXPECT_EQ(EditorOptionsPage::labelBackground(editorOptions()->findChild<QLabel*>("Label4")), background);
    EXPECT_EQ(EditorOptionsPage::labelTextColor(editorOptions()->findChild<QLabel*>("Label4")), fontColor);
    EXPECT_EQ(EditorOptionsPage::labelTextColor(editorOptions()->findChild<QLabel*>("Label12")), fontColor);
    EXPECT_EQ(editorOptions()->findChild<QLabel*>("Label7")->text(), "Courier");
    EXPECT_EQ(editorOptions()->findChild<QLabel*>("Label12")->font().family(), "Courier");
    EXPECT_EQ(editorOptions()->findChild<QLabel*>("Label12")->font().pointSize(), 12);
    EXPECT_TRUE(editorOptions()->findChild<QLabel*>("Label12")->font().bold());
    // The font dialog opens with the stored colour.
    EXPECT_EQ(kelvane::common::colorFromValue(ide().editorLook().pickedColor()), fontColor);
    // The editor keeps its own font until a file is loaded.
    EXPECT_NE(editorPage()->prgwin()->font().family(), "Courier");

    // jumpvis off in the record hides both the jump tabs and Panel1.
    EXPECT_TRUE(editorPage()->findChild<QTabWidget*>(QStringLiteral("jumps"))->isHidden());
    EXPECT_TRUE(editorPage()->findChild<QFrame*>(QStringLiteral("Panel1"))->isHidden());
    // comidx and baudidx pick list entries by index, and synctime goes straight into the delay
    // box.
    EXPECT_EQ(siocons()->sendFiles()->portList()->currentText(), "COMM 3");
    EXPECT_EQ(siocons()->sendFiles()->speedList()->currentText(), "57600");
    EXPECT_EQ(siocons()->sendFiles()->syncDelayBox()->value(), 250);
    // The record's syntaxon byte is 1, yet after start the setting is false and the panel reads
    // Syntax OFF.
    EXPECT_FALSE(ide().workspace().settings().syntaxon);
    EXPECT_EQ(sbar()->panelText(5), "Syntax OFF");
    EXPECT_EQ(sbar()->panelText(6), "Wrap ON");
    EXPECT_EQ(editorPage()->prgwin()->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    // Close stores the list positions and the pane's visibility, and the colouring switch as off.
    siocons()->sendFiles()->portList()->setCurrentIndex(3);
    siocons()->sendFiles()->speedList()->setCurrentIndex(6);
    editorPage()->setJumpsVisible(true);
    ASSERT_TRUE(ide().FormClose());
    QByteArray expected = StoredDefs;
    // Offset 12 follows three 4-byte fields and holds baudidx, and offset 16 holds comidx: speed
    // index 6 and port index 3 replace 5 and 2.
    expected.replace(12, 8, hex("06000000 03000000"));
    // Offsets 24 and 25 are the jumpvis and syntaxon bytes after synctime at 20: the shown jump
    // list writes 01, and syntaxon writes 00 although the file held 01.
    expected.replace(24, 2, hex("01 00"));
    // Comparing spaced hex text makes a failure show which byte differs.
    EXPECT_EQ(readBytes(programFile("defs.dat")).toHex(' '), expected.toHex(' '));
}

// Only the first 80 bytes are read. Close writes the record anew, so the trailing bytes are gone
// and the file is 80 bytes again.
TEST_F(WorkspaceSettings, LongRecordIsReadByItsStartAndRewrittenWhole) {
    writeBytes(programFile("defs.dat"), StoredDefs + QByteArray("trailing junk"));
    start();
    EXPECT_EQ(editorOptions()->findChild<QLabel*>("Label7")->text(), "Courier");
    ASSERT_TRUE(ide().FormClose());
    EXPECT_EQ(readBytes(programFile("defs.dat")).size(), 80);
}

TEST_F(WorkspaceSettings, KeywordFilesLoadWithAnyLineEndAndEmptiedListsKeepTheirFile) {
    // key1.dat mixes CR, LF and CR LF line ends.
    writeBytes(programFile("key1.dat"), "GsInitGraph\rGsSortClear\nPadRead\r\nend\0ignored");
    writeBytes(programFile("key3.dat"), "old\r\nwords\r\n");
    start();
    EXPECT_EQ(memoLines(syntaxPage()->findChild<QPlainTextEdit*>("Memo1")),
              QStringList({"GsInitGraph", "GsSortClear", "PadRead", "end"}));
    EXPECT_EQ(memoLines(syntaxPage()->findChild<QPlainTextEdit*>("Memo3")), QStringList({"old", "words"}));

    // Emptying list 3 leaves its existing key3.dat untouched, while a list that never had a file
    // gets none.
    syntaxPage()->findChild<QPlainTextEdit*>("Memo3")->clear();
    ASSERT_TRUE(ide().FormClose());
    // Saved lines all end in CR LF, whatever ending they were read with.
    EXPECT_EQ(readBytes(programFile("key1.dat")),
              QByteArray("GsInitGraph\r\nGsSortClear\r\nPadRead\r\nend\r\n"));
    EXPECT_EQ(readBytes(programFile("key3.dat")), QByteArray("old\r\nwords\r\n"));

    // The emptied list comes back at the next start.
    program.reset();
    // A new program instance reads every file from disk again.
    start();
    EXPECT_EQ(memoLines(syntaxPage()->findChild<QPlainTextEdit*>("Memo3")), QStringList({"old", "words"}));
}

// One byte short of the 80-byte record: the read fails with an error box, and none of the fields
// is applied, not even those fully present. The design values stay: Arial, a delay of 100 and an
// empty wrap panel.
TEST_F(WorkspaceSettings, ShortRecordIsReportedAndTheControlsKeepTheirDesignValues) {
    writeBytes(programFile("defs.dat"), StoredDefs.left(79));
    desk.answerError();
    start();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_TRUE(desk.boxes[0].text.startsWith("Read beyond end of file"));
    EXPECT_EQ(editorOptions()->findChild<QLabel*>("Label7")->text(), "Arial");
    EXPECT_EQ(siocons()->sendFiles()->syncDelayBox()->value(), 100);
    EXPECT_EQ(sbar()->panelText(6), "");
}

TEST_F(WorkspaceSettings, FailedCloseKeepsTheWindowOpenAndCanBeRetried) {
    writeBytes(programFile("defs.dat"), StoredDefs);
    writeBytes(programFile("key1.dat"), "old\r\n");
    start();
    ide().show();
    syntaxPage()->findChild<QPlainTextEdit*>("Memo1")->setPlainText("new");

    // A folder where the style table should go makes its write fail.
    ASSERT_TRUE(QFile::remove(programFile("cols.dat")));
    // A folder with the name of the style table makes writing it fail during close.
    ASSERT_TRUE(QDir().mkdir(programFile("cols.dat")));
    desk.answerError();
    // close() returns false, so the window is refused its close and stays shown.
    EXPECT_FALSE(ide().close());
    EXPECT_TRUE(ide().isVisible());
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_EQ(readBytes(programFile("key1.dat")), QByteArray("old\r\n"))
        << "steps after the failure are skipped";
    EXPECT_EQ(syntaxPage()->findChild<QPlainTextEdit*>("Memo1")->toPlainText(), "new");
    // The link's I/O buffer still holds 64000 bytes after the refused close.
    EXPECT_EQ(program->f_comm().channel().iobuf().size(), 64000);

    ASSERT_TRUE(QDir().rmdir(programFile("cols.dat")));
    // With the folder gone, the same close succeeds and writes every file, including the key1
    // change it skipped before.
    EXPECT_TRUE(ide().close());
    EXPECT_EQ(readBytes(programFile("cols.dat")).size(), 72);
    EXPECT_EQ(readBytes(programFile("key1.dat")), QByteArray("new\r\n"));
}

// With StoredDefs loaded, FormActivate clears the connected and playing flags and puts ComboBox3
// back to 9600 after index 4 was chosen. It shows the about window as one modal and hands the port
// settings to the comm object: comidx 2 gives port 3, baudidx 5 gives 57600, and synctime 250
// becomes Timer1's interval.
TEST_F(WorkspaceSettings, ActivationMarksDisconnectedShowsAboutAndAppliesPortSettings) {
    writeBytes(programFile("defs.dat"), StoredDefs);
    start();
    ide().workspace().setConnected(true);
    ide().workspace().setDaplaying(true);
    siocons()->yarozePc()->findChild<QComboBox*>("ComboBox3")->setCurrentIndex(4);
    const int aboutBefore = desk.modalsShown;

    ide().FormActivate();
    EXPECT_FALSE(ide().workspace().connected());
    EXPECT_FALSE(ide().workspace().daplaying());
    EXPECT_EQ(siocons()->yarozePc()->findChild<QComboBox*>("ComboBox3")->currentText(), "9600");
    EXPECT_EQ(desk.modalsShown, aboutBefore + 1);
    EXPECT_EQ(program->f_comm().comPort(), 3);
    EXPECT_EQ(program->f_comm().baudRate(), 57600);
    EXPECT_EQ(program->f_comm().Timer1()->interval(), 250);
    // The function list scrolls sideways over 500 pixels, whatever its headers' widths.
    editorPage()->findChild<QListWidget*>(QStringLiteral("funcs"))->addItem(QStringLiteral("int main(void)"));
    // One short entry still gives a width hint of 500, so the list's width does not come from its
    // text.
    EXPECT_EQ(editorPage()->findChild<QListWidget*>(QStringLiteral("funcs"))->sizeHintForColumn(0), 500);

    // Hiding the progress window hands activation back, and the steps run again.
    program->fprog().show();
    program->fprog().hide();
    EXPECT_EQ(desk.modalsShown, aboutBefore + 2);
}

// The log's top stays at 240 while the page has room for a few of its lines below it; a window too
// small for that raises it so that those lines stay in sight.
TEST_F(WorkspaceSettings, TransferLogTopStaysAt240WhateverTheWindowSize) {
    start();
    ide().show();
    mainPages()->setCurrentWidget(siocons());
    const auto* log = siocons()->transferLog();
    // Heights of 437 and above expect the top at 240. At 380 the top may move up, as long as at
    // least four lines still fit.
    for (const QSize size : {QSize(660, 437), QSize(900, 700), QSize(500, 380)}) {
        SCOPED_TRACE(size.height());
        ide().resize(size);
        // The resize and the layout run before any geometry is read.
        QCoreApplication::processEvents();
        // At every size the log ends on the page's last pixel row.
        EXPECT_EQ(log->geometry().bottom(), siocons()->height() - 1);
        if (size.height() >= 437) {
            EXPECT_EQ(log->geometry().top(), 240);
        } else {
            EXPECT_LE(log->geometry().top(), 240);
            EXPECT_GE(log->viewport()->height() / log->fontMetrics().lineSpacing(), 4);
        }
    }
}

// setup() turns each '~' into a line break, so "~~" leaves a blank line between the two phrases,
// and text without a tilde is shown unchanged. update(n) sets the gauge's value, and the gauge's
// text is n followed by %.
TEST(ProgressWindow, SetupBreaksLinesAtTildesAndGaugeFollowsUpdate) {
    kelvane::common::Tfprog fprog;
    EXPECT_EQ(fprog.windowTitle(), "Progress");
    struct Case {
        QString text;
        QString shown;
    };
    for (const Case& c : {Case{"Building Makefile..~~One moment..", "Building Makefile..\n\nOne moment.."},
                          Case{"No tilde here", "No tilde here"}}) {
        fprog.setup(c.text);
        EXPECT_EQ(fprog.findChild<QLabel*>("Label1")->text(), c.shown);
    }
    fprog.update(42);
    EXPECT_EQ(fprog.findChild<QProgressBar*>("Gauge1")->value(), 42);
    EXPECT_EQ(fprog.findChild<QProgressBar*>("Gauge1")->text(), "42%");
}

class AboutWindow : public ProgramFixture {};

// The about window reads the working directory's readme when it is built. The bytes are taken as
// Latin-1, so 0xE9 stays U+00E9, and CR LF becomes LF. With no file the memo stays empty, and the
// window is modal either way.
TEST_F(AboutWindow, ShowsTheReadmeOfTheCurrentDirectoryOrNothing) {
    writeBytes(workFile("readme"), "Kelvane notes\r\nline two \xE9\r\n");
    kelvane::app::TfrmAboutbox with;
    EXPECT_EQ(with.findChild<QPlainTextEdit*>("Memo1")->toPlainText(),
              QString::fromLatin1("Kelvane notes\nline two \xE9\n"));
    QFile::remove(workFile("readme"));
    kelvane::app::TfrmAboutbox without;
    EXPECT_EQ(without.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), "");
    EXPECT_TRUE(without.isModal());
}

// A folder named key2.dat cannot be opened, and the error box names it. key1, read before it,
// keeps its line. The settings record, read after the keyword files, is never applied.
TEST_F(WorkspaceSettings, UnreadableKeywordFileIsReportedAndTheLaterStepsAreSkipped) {
    writeBytes(programFile("defs.dat"), StoredDefs);
    writeBytes(programFile("key1.dat"), "first\r\n");
    ASSERT_TRUE(QDir().mkdir(programFile("key2.dat")));
    desk.answerError();
    start();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].text.startsWith("Cannot open file")) << desk.boxes[0].text.toStdString();
    EXPECT_TRUE(desk.boxes[0].text.contains("key2.dat"));
    EXPECT_EQ(memoLines(syntaxPage()->findChild<QPlainTextEdit*>("Memo1")), QStringList({"first"}));
    // The settings record was never read: its controls keep their design values.
    EXPECT_EQ(siocons()->sendFiles()->syncDelayBox()->value(), 100);
    EXPECT_EQ(editorOptions()->findChild<QLabel*>("Label7")->text(), "Arial");
}
