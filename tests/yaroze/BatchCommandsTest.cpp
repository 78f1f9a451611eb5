/*
 * Drives the batch send list's commands over a real link to a simulated console. Each test checks
 * what reached the simulator's memory and wire, which boxes and dialogs the scripted desk was
 * asked for, and where the gauges ended. The fixture builds the page, link, workspace and batch
 * model, ties them together as the main window does, and points ports.dat at the simulator so COMM
 * 1 opens it. Tests that send call connectLink first. Answers for boxes and dialogs are queued on
 * the desk before an action is triggered, and the boxes that came up are counted afterwards.
 */
#include "yaroze/BatchCommands.h"
#include "DownloadElf.h"
#include "DownloadExe.h"
#include "QtPrinters.h"
#include "ScriptedDesk.h"
#include "SimulatorProcess.h"
#include "TestBytes.h"
#include "base/TextFile.h"
#include "common/Workspace.h"
#include "session/BatchList.h"
#include "session/LineChoice.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/Tf_comm.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using kelvane::yaroze::BatchCommands;
using kelvane::yaroze::SIOConsPage;
using kelvane::yaroze::Tf_comm;

namespace {

// One ".text" section of code at 0x80140000, entry at its start.
QByteArray oneSectionExe(const QByteArray& code) {
    // The section's load address and the entry are both 0x80140000, so after a load line of this
    // image a go line starts the program there; the wire shows this as "sr epc 80140000".
    DownloadExe exe;
    exe.sectionCount = 1;
    exe.entry = 0x80140000u;
    exe.sections.push_back({QStringLiteral(".text"), 0x80140000u, code});
    return exe.bytes();
}

// The batch send list and its commands over a link whose COMM 1 is a simulated Net Yaroze at
// 115200 bit/s; the working directory is a temporary folder.
class Batch : public ::testing::Test {
protected:
    // SetUp makes the temporary folder current, so relative names in batch lines resolve there. It
    // writes ports.dat before the link is used. The commands are made only after the page and link
    // follow the batch and the serial line, because the commands are built over them.
    void SetUp() override {
        ASSERT_TRUE(m_programDir.isValid());
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(sim.started()) << sim.error().toStdString();
        m_oldDir = QDir::currentPath();
        QDir::setCurrent(work.path());
        ws.setProgramDir(m_programDir.path());
        QFile ports(QDir(m_programDir.path()).filePath(QStringLiteral("ports.dat")));
        ASSERT_TRUE(ports.open(QIODevice::WriteOnly));
        // The file holds a single line, the simulator's device name. Tests that need another port
        // rewrite this file and call setcom(0) again so the new name is taken.
        ports.write(sim.device().toLatin1() + "\n");
        ports.close();
        comm.setProgramDir(m_programDir.path());
        comm.Timer1()->setInterval(10);
        comm.bind(desk, page.transferLog());
        page.sendFiles()->follow(comm.batch());
        // As the main window ties them: the page shows the line, the link follows it.
        page.sendFiles()->showLine(serialLine);
        comm.follow(serialLine);
        // The working-directory callback records each directory it receives and also makes it
        // current, so the script import test can check the folder. The failed-build callback reads
        // failedBuild on every call, so a test can change it between two sends.
        commands =
            std::make_unique<BatchCommands>(ws, desk,
                                            BatchCommands::Controls{&page, &comm, nullptr,
                                                                    [this](const QString& dir) {
                                                                        workingDirectories << dir;
                                                                        QDir::setCurrent(dir);
                                                                    },
                                                                    [this] { return failedBuild; }, &batch});
        page.sendFiles()->showBatch(batch);
        comm.setcom(0);
        comm.setSpeed(115200);
    }

    // QDir::setCurrent is process-wide and the temporary folder is deleted with the fixture, so
    // the earlier directory is restored here.
    void TearDown() override { QDir::setCurrent(m_oldDir); }

    // Opens the port, marks the workspace connected and clears the wire, so that wire() afterwards
    // holds only what the test's own action sent.
    void connectLink() {
        comm.openport();
        ASSERT_TRUE(comm.isOpen());
        ws.setConnected(true);
        sim.clearWire();
    }

    // Names are relative to the work folder, and missing parent folders are created, as
    // "Data/Back.TIM" needs.
    void write(const QString& name, const QByteArray& bytes) {
        QDir(work.path()).mkpath(QFileInfo(name).path());
        QFile file(QDir(work.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void setLines(const QStringList& lines) { batch.replace(lines); }

    // list() and trigger() find the widget or action by object name under the send-files page.
    // trigger() fails the test, instead of crashing, when the name is missing.
    QListWidget* list() { return page.sendFiles()->findChild<QListWidget*>(QStringLiteral("ListBox1")); }
    void trigger(const char* name) {
        QAction* action = page.sendFiles()->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }

    SimulatorProcess sim{{QStringLiteral("--rate"), QStringLiteral("115200")}};
    ScriptedDesk desk;
    kelvane::common::Workspace ws;
    kelvane::session::LineChoice serialLine;
    SIOConsPage page;
    Tf_comm comm;
    kelvane::session::BatchList batch;
    std::unique_ptr<BatchCommands> commands;
    QTemporaryDir work;
    QStringList workingDirectories;
    QDateTime failedBuild; // when the last build failed, as the window reports it

private:
    QTemporaryDir m_programDir;
    QString m_oldDir;
};

// One row per refusal: the send action, whether the window is marked connected, and the exact
// title and text of the box expected.
struct RefusalCase {
    const char* item;
    bool connected;
    const char* title;
    const char* text;
};

class SendRefusals : public Batch, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SendRefusals, ShowTheirBoxAndLeaveTheGaugesAlone) {
    ws.setConnected(GetParam().connected);
    // Connected rows get an empty list, so only the missing batch can stop them. Not-connected
    // rows get a line to send, so only the connection can stop them.
    if (GetParam().connected)
        setLines({});
    else
        setLines({QStringLiteral("go")});
    // The gauges are set to odd values first, so the checks at the end show that a refusal leaves
    // them untouched.
    page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("afile"))->setValue(37);
    page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("cfile"))->setValue(12);
    desk.answerBox();
    trigger(GetParam().item);
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QString::fromLatin1(GetParam().title));
    EXPECT_EQ(desk.boxes[0].text, QString::fromLatin1(GetParam().text));
    EXPECT_EQ(desk.boxes[0].icon, kelvane::common::IconInformation);
    EXPECT_EQ(desk.boxes[0].sound, kelvane::common::SoundInformation);
    EXPECT_EQ(desk.boxes[0].buttons, kelvane::common::ButtonsOk);
    // Not connected, the box offers to connect; OK alone sends nothing.
    EXPECT_EQ(desk.boxes[0].extra, GetParam().connected ? QString() : QStringLiteral("&Connect"));
    // Answering OK to the Not Connected box leaves the port closed and the wire empty.
    EXPECT_FALSE(comm.isOpen());
    EXPECT_EQ(sim.wire(), QByteArray());
    EXPECT_EQ(page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("afile"))->value(), 37);
    EXPECT_EQ(page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("cfile"))->value(), 12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SendRefusals,
    ::testing::Values(
        RefusalCase{"SendSelected1", false, "Not Connected", "Please Connect to the Yaroze first"},
        RefusalCase{"SendAll1", false, "Not Connected", "Please Connect to the Yaroze first"},
        RefusalCase{"SendAllandRun1", false, "Not Connected", "Please Connect to the Yaroze first"},
        RefusalCase{"SendSelected1", true, "Batch Error",
                    "No batch file selected.. Please select one first."},
        RefusalCase{"SendAll1", true, "Batch Error", "No batch file selected.. Please select one first."},
        RefusalCase{"SendAllandRun1", true, "Batch Error",
                    "No batch file selected.. Please select one first."}));

// a.bin exists and nothere.bin does not. The error box comes before a.bin goes out, the overall
// gauge stays at 0, and the wire holds nothing.
TEST_F(Batch, AMissingDataFileStopsTheSendBeforeAnyByte) {
    connectLink();
    write(QStringLiteral("a.bin"), pattern(100, 1));
    setLines({QStringLiteral("dload@a.bin@80140000"), QStringLiteral("dload@nothere.bin@80150000")});
    desk.answerError();
    trigger("SendAll1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_TRUE(desk.boxes[0].text.startsWith(QStringLiteral("File not found")))
        << desk.boxes[0].text.toStdString();
    EXPECT_EQ(page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("afile"))->value(), 0);
    // Sending a single "Z" and finding only it shows that the refused send put no byte on the wire
    // before it.
    comm.sendmsg(QStringLiteral("Z"));
    EXPECT_EQ(sim.wire(1), QByteArray("Z"));
}

// What the size pass finds wrong ends the batch before its first byte: no data file goes out ahead
// of an executable that would be refused, and a named pipe is not waited on.
TEST_F(Batch, FilesThatCannotBeSentStopTheBatchBeforeAnyByte) {
    connectLink();
    write(QStringLiteral("a.bin"), pattern(100, 1));
    // mkfifo makes named pipes; opening one for reading could block, so the cases below expect the
    // send to refuse them with "File access denied".
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(work.path()).filePath("pipe.bin")).constData(), 0644), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(work.path()).filePath("pipe.exe")).constData(), 0644), 0);
    QByteArray rom = oneSectionExe(pattern(64, 2));
    // The patched word is what the last case's "Section outside the console's memory" refusal
    // answers to. 0xBFC00000 lies outside the 0x80000000 to 0x801FFFFF range that the address
    // boxes quote.
    qToLittleEndian<quint32>(0xBFC00000u, rom.data() + 76 + 12);
    write(QStringLiteral("rom.exe"), rom);
    struct Case {
        const char* line;
        const char* text; // how the error box starts
    };
    const Case cases[] = {
        {"dload@nothere.bin@80150000", "File not found"},
        {"dload@pipe.bin@80150000", "File access denied"},
        {"load@pipe.exe", "File access denied"},
        {"load@rom.exe", "Section outside the console's memory"},
    };
    // Each case puts a good a.bin first and go last around the bad line, so the refusal must come
    // before a.bin is sent and before the program is started.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Wire and boxes are cleared per case, so each case counts only its own box and bytes.
        sim.clearWire();
        desk.boxes.clear();
        setLines({QStringLiteral("dload@a.bin@80140000"), QString::fromLatin1(c.line), QStringLiteral("go")});
        desk.answerError();
        trigger("SendAllandRun1");
        ASSERT_EQ(desk.boxes.size(), 1);
        EXPECT_TRUE(desk.boxes[0].error);
        EXPECT_TRUE(desk.boxes[0].text.startsWith(QString::fromLatin1(c.text)))
            << desk.boxes[0].text.toStdString();
        comm.sendmsg(QStringLiteral("Z"));
        EXPECT_EQ(sim.wire(1), QByteArray("Z"));
    }
}

// Send Selected names a line by where it stands in the whole list, not within the selection.
TEST_F(Batch, ABadSelectedLineIsNamedByItsPlaceInTheList) {
    connectLink();
    write(QStringLiteral("a.bin"), pattern(100, 1));
    setLines({QStringLiteral("dload@a.bin@80140000"), QStringLiteral("go"),
              QStringLiteral("dload@a.bin@80150000"), QStringLiteral("/home/me/AUTO.TXT")});
    list()->item(2)->setSelected(true);
    list()->item(3)->setSelected(true);
    desk.answerBox();
    trigger("SendSelected1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Batch Error"));
    EXPECT_TRUE(desk.boxes[0].text.startsWith(QStringLiteral("Line 4 of the list is not a batch line")))
        << desk.boxes[0].text.toStdString();
}

struct NotABatchLine {
    QString line;
    QString text;
};

class LinesThatAreNoBatchLines : public Batch, public ::testing::WithParamInterface<NotABatchLine> {};

TEST_P(LinesThatAreNoBatchLines, AreReportedBeforeAnythingIsSent) {
    connectLink();
    write(QStringLiteral("a.bin"), pattern(100, 1));
    setLines({QStringLiteral("dload@a.bin@80140000"), GetParam().line});
    desk.answerBox();
    trigger("SendAllandRun1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Batch Error"));
    EXPECT_EQ(desk.boxes[0].text, GetParam().text);
    EXPECT_EQ(desk.boxes[0].icon, kelvane::common::IconExclamation);
    comm.sendmsg(QStringLiteral("Z"));
    EXPECT_EQ(sim.wire(1), QByteArray("Z"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LinesThatAreNoBatchLines,
    ::testing::Values(
        NotABatchLine{QString(), QStringLiteral("Line 2 of the list is empty.\n\nBatch lines read "
                                                "dload@file@address, load@file or go.")},
        NotABatchLine{
            QStringLiteral("/home/me/AUTO.TXT"),
            QStringLiteral("Line 2 of the list is not a batch line:\n/home/me/AUTO.TXT\n\nBatch lines read "
                           "dload@file@address, load@file or go.")}));

// 2500 bytes of data plus 700 bytes of code give a batch total of 3200. The data line names
// "data\back.tim" in other case and with a backslash, yet the send finds the file written as
// Data/Back.TIM.
TEST_F(Batch, SendAllAndRunLoadsDataAndProgramAndStartsIt) {
    connectLink();
    const QByteArray data = pattern(2500, 4);
    const QByteArray code = pattern(700, 9);
    write(QStringLiteral("Data/Back.TIM"), data);
    write(QStringLiteral("main.exe"), oneSectionExe(code));
    setLines({QStringLiteral("dload@data\\back.tim@80180000"), QStringLiteral("load@main.exe"),
              QStringLiteral("go")});
    trigger("SendAllandRun1");
    EXPECT_TRUE(desk.boxes.isEmpty());
    EXPECT_EQ(comm.download().batchTotal(), 3200);
    EXPECT_EQ(comm.download().batchSent(), 3200);
    EXPECT_EQ(page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("afile"))->value(), 100);
    EXPECT_EQ(page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("cfile"))->value(), 100);
    EXPECT_EQ(sim.peek(0x80180000, data.size()), data);
    EXPECT_EQ(sim.peek(0x80140000, code.size()), code);
    // The go line sets epc to the executable's entry, 0x80140000, then sends go, each command
    // ended by CR.
    EXPECT_TRUE(sim.wire().endsWith("sr epc 80140000\rgo\r"));
}

// After Build Makefile the window is no longer marked connected: the box's Connect connects as the
// Connect command does (its CR first on the wire) and the send goes on to the program's start.
TEST_F(Batch, TheNotConnectedBoxConnectsAndTheSendGoesOn) {
    // Each round closes the port and unmarks the window, then answers the Not Connected box with
    // its extra button, Connect. Only Send All and Run ends with the go commands.
    const QByteArray code = pattern(700, 9);
    write(QStringLiteral("main.exe"), oneSectionExe(code));
    setLines({QStringLiteral("load@main.exe"), QStringLiteral("go")});
    for (const char* item : {"SendAllandRun1", "SendAll1"}) {
        SCOPED_TRACE(item);
        comm.closecom();
        ws.setConnected(false);
        sim.clearWire();
        desk.answerBox(kelvane::common::AnswerExtra);
        trigger(item);
        ASSERT_EQ(desk.boxes.size(), 1);
        EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Not Connected"));
        EXPECT_TRUE(ws.connected());
        EXPECT_TRUE(comm.isOpen());
        EXPECT_TRUE(sim.wire().startsWith("\r")) << sim.wire().left(20).toStdString();
        EXPECT_EQ(sim.peek(0x80140000, code.size()), code);
        EXPECT_EQ(sim.wire().endsWith("sr epc 80140000\rgo\r"), std::string(item) == "SendAllandRun1");
        desk.boxes.clear();
    }
}

// A port that cannot be opened: the link's own error, the window stays not connected, nothing sent.
TEST_F(Batch, TheNotConnectedBoxsConnectOnAMissingPortSaysWhyAndSendsNothing) {
    // The port name is a path inside the work folder that does not exist, so opening it fails.
    // setcom(0) again makes the link take the new name.
    QFile ports(QDir(ws.programDir()).filePath(QStringLiteral("ports.dat")));
    ASSERT_TRUE(ports.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ports.write(QDir(work.path()).filePath(QStringLiteral("no-such-device")).toLatin1() + "\n");
    ports.close();
    comm.setcom(0);
    write(QStringLiteral("main.exe"), oneSectionExe(pattern(64, 1)));
    setLines({QStringLiteral("load@main.exe"), QStringLiteral("go")});
    desk.answerBox(kelvane::common::AnswerExtra);
    desk.answerError();
    trigger("SendAllandRun1");
    // Two boxes come up: Not Connected, answered with Connect, and then the link's error naming
    // the port.
    ASSERT_EQ(desk.boxes.size(), 2);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Not Connected"));
    EXPECT_TRUE(desk.boxes[1].error);
    EXPECT_TRUE(desk.boxes[1].text.contains(QStringLiteral("no-such-device")))
        << desk.boxes[1].text.toStdString();
    EXPECT_FALSE(ws.connected());
    EXPECT_FALSE(comm.isOpen());
    EXPECT_EQ(sim.wire(), QByteArray());
}

// A block whose "Y" never came: the log and the end of the send say how many, and the batch stops
// before the program is started.
TEST_F(Batch, ASendWithBlocksNotAcknowledgedSaysSoAndStartsNothing) {
    // A second simulator started with "--drop-ack 2" withholds one "Y". The 3 × 2048 bytes of code
    // go as the 3 blocks that the message counts, so 1 of 3 is missing.
    SimulatorProcess dropping{{QStringLiteral("--rate"), QStringLiteral("115200"),
                               QStringLiteral("--drop-ack"), QStringLiteral("2")}};
    ASSERT_TRUE(dropping.started()) << dropping.error().toStdString();
    QFile ports(QDir(ws.programDir()).filePath(QStringLiteral("ports.dat")));
    ASSERT_TRUE(ports.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ports.write(dropping.device().toLatin1() + "\n");
    ports.close();
    connectLink();
    write(QStringLiteral("main.exe"), oneSectionExe(pattern(3 * 2048, 9)));
    setLines({QStringLiteral("load@main.exe"), QStringLiteral("go")});
    desk.answerError();
    trigger("SendAllandRun1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_EQ(desk.boxes[0].text,
              QStringLiteral("COMM 1 (%1): 1 of 3 blocks were not acknowledged while main.exe was "
                             "sent.\nThe Net Yaroze may not hold what was sent: send it again.")
                  .arg(dropping.device()));
    EXPECT_TRUE(
        page.transferLog()->toPlainText().contains(QStringLiteral("1 of 3 blocks were not acknowledged")));
    // The unacknowledged block ends the batch, so the go line that follows never reaches the wire.
    EXPECT_FALSE(dropping.wire().contains("go\r")) << "the program was started";
}

// After a failed build the executable on disc is what an earlier build made: sending it asks first.
TEST_F(Batch, AnExecutableOlderThanAFailedBuildIsSentOnlyWhenTheUserAgrees) {
    connectLink();
    write(QStringLiteral("data.bin"), pattern(10, 3));
    write(QStringLiteral("main.exe"), oneSectionExe(pattern(100, 2)));
    setLines({QStringLiteral("dload@data.bin@80180000"), QStringLiteral("load@main.exe")});
    // failedBuild is 5 seconds after main.exe's modification time, so the executable is older than
    // the failed build. Answering No sends nothing at all, not even data.bin, which comes first in
    // the list.
    failedBuild = QFileInfo(QDir(work.path()).filePath(QStringLiteral("main.exe"))).lastModified().addSecs(5);
    desk.answerBox(kelvane::common::AnswerNo);
    trigger("SendAll1");
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Build Failed"));
    EXPECT_TRUE(desk.boxes[0].text.contains(QStringLiteral("main.exe is older than that build")));
    EXPECT_EQ(desk.boxes[0].buttons, kelvane::common::ButtonsYesNo);
    comm.sendmsg(QStringLiteral("Z"));
    EXPECT_EQ(sim.wire(1), QByteArray("Z")) << "No sends nothing at all";

    sim.clearWire();
    desk.answerBox(kelvane::common::AnswerYes);
    trigger("SendAll1");
    EXPECT_EQ(sim.peek(0x80140000, 100), pattern(100, 2)) << "Yes sends the older file";

    // A newer file, or no failed build, goes without a question.
    desk.boxes.clear();
    // Moving failedBuild back an hour puts it 3595 seconds before the file's time, so main.exe is
    // newer and no question is asked. An invalid QDateTime stands for no failed build.
    failedBuild = failedBuild.addSecs(-3600);
    trigger("SendAll1");
    failedBuild = QDateTime();
    trigger("SendAll1");
    EXPECT_TRUE(desk.boxes.isEmpty());
}

// "Go" in mixed case is still a go line. Send All leaves it out, so no "sr epc" goes out, even
// though loaddone() shows the load finished.
TEST_F(Batch, SendAllLeavesOutGoLines) {
    connectLink();
    write(QStringLiteral("main.exe"), oneSectionExe(pattern(100, 2)));
    setLines({QStringLiteral("load@main.exe"), QStringLiteral("Go")});
    trigger("SendAll1");
    EXPECT_TRUE(desk.boxes.isEmpty());
    EXPECT_FALSE(sim.wire().contains("sr epc"));
    EXPECT_TRUE(comm.loaddone());
}

TEST_F(Batch, SendAllAndRunOnGoLinesRunsEachInTurn) {
    connectLink();
    write(QStringLiteral("main.exe"), oneSectionExe(pattern(100, 2)));
    // The executable is loaded outside the batch first, so the list can hold go lines alone. Each
    // go line, in either case, sends its own epc and go pair, giving the pair twice.
    comm.sendfile(QStringLiteral("load@main.exe"), work.path());
    ASSERT_TRUE(comm.loaddone());
    sim.clearWire();
    setLines({QStringLiteral("go"), QStringLiteral("GO")});
    trigger("SendAllandRun1");
    EXPECT_TRUE(desk.boxes.isEmpty());
    const QByteArray one("sr epc 80140000\rgo\r");
    EXPECT_EQ(sim.wire(2 * one.size()), one + one);
}

// Only the go line is selected, and it is left out, so nothing remains to send and no box comes
// up. The unselected dload of x, a file that was never written, is never checked.
TEST_F(Batch, SendSelectedWithOnlyGoLinesSendsNothing) {
    connectLink();
    setLines({QStringLiteral("go"), QStringLiteral("dload@x@80140000")});
    list()->item(0)->setSelected(true);
    trigger("SendSelected1");
    EXPECT_TRUE(desk.boxes.isEmpty());
    comm.sendmsg(QStringLiteral("Z"));
    EXPECT_EQ(sim.wire(1), QByteArray("Z"));
}

// Only b's 60 bytes are selected, so the batch total is 60 and a single "bwr" command crosses the
// wire.
TEST_F(Batch, SendSelectedSendsTheSelectedLinesOnly) {
    connectLink();
    write(QStringLiteral("a"), pattern(50, 1));
    write(QStringLiteral("b"), pattern(60, 2));
    setLines({QStringLiteral("dload@a@80140000"), QStringLiteral("dload@b@80150000")});
    list()->item(1)->setSelected(true);
    trigger("SendSelected1");
    EXPECT_EQ(comm.download().batchTotal(), 60);
    EXPECT_EQ(sim.peek(0x80150000, 60), pattern(60, 2));
    EXPECT_EQ(sim.wire().count("bwr\r"), 1);
}

// Rows 1 and 3 are removed, leaving a and c in both the model and the list widget.
TEST_F(Batch, RemoveSelectedRemovesTheSelectedLines) {
    setLines({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    list()->item(1)->setSelected(true);
    list()->item(3)->setSelected(true);
    trigger("RemoveFile1");
    EXPECT_EQ(batch.lines(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    // The list shows the lines that are left.
    ASSERT_EQ(list()->count(), 2);
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("a"));
    EXPECT_EQ(list()->item(1)->text(), QStringLiteral("c"));
}

// The list, including an empty line and one with outer spaces, is saved exactly as held, with CR
// LF after each line. Loading that file gives the same lines back, and a loaded list changes no
// working directory.
TEST_F(Batch, SaveListThenLoadGivesTheSameLines) {
    const QStringList lines{QStringLiteral("dload@tim\\a.tim@80140000"), QString(),
                            QStringLiteral("load@main"), QStringLiteral("  odd line "), QStringLiteral("go")};
    setLines(lines);
    const QString path = QDir(work.path()).filePath(QStringLiteral("LIST.BSF"));
    desk.answerFile(path);
    trigger("SaveFile1");
    ASSERT_EQ(desk.fileDialogs.size(), 1);
    EXPECT_EQ(desk.fileDialogs[0].title, QStringLiteral("Save Batch Send File"));
    EXPECT_EQ(desk.fileDialogs[0].defaultExt, QStringLiteral("BSF"));
    EXPECT_EQ(kelvane::base::readFileBytes(path),
              QByteArray("dload@tim\\a.tim@80140000\r\n\r\nload@main\r\n  odd line \r\ngo\r\n"));
    setLines({QStringLiteral("other")});
    desk.answerFile(path);
    trigger("AutoBatchFile1");
    EXPECT_EQ(batch.lines(), lines);
    EXPECT_TRUE(workingDirectories.isEmpty());
}

// A lower-case ".bsf" name is read as a script. "local dload" and "local load" become dload@ and
// load@ lines, REM lines drop out, and the working directory moves to the script's folder.
TEST_F(Batch, ALowerCaseBsfNameIsImportedAsAScript) {
    QDir(work.path()).mkdir(QStringLiteral("proj"));
    const QString script = QDir(work.path()).filePath(QStringLiteral("proj/list.bsf"));
    write(QStringLiteral("proj/list.bsf"),
          "local dload data\\a.tim 80140000\r\nlocal load main.exe\r\nREM nothing\r\ngo\r\n");
    desk.answerFile(script);
    trigger("AutoBatchFile1");
    EXPECT_EQ(batch.lines(), (QStringList{QStringLiteral("dload@data\\a.tim@80140000"),
                                          QStringLiteral("load@main.exe"), QStringLiteral("go")}));
    EXPECT_EQ(workingDirectories, QStringList{QFileInfo(script).absolutePath()});
}

// As the editor does with a source file: the lines before a NUL byte are taken, and the user is
// told the rest was not read.
TEST_F(Batch, AScriptWithANulByteSaysTheLinesAfterItAreNotRead) {
    const QString script = QDir(work.path()).filePath(QStringLiteral("auto"));
    // "local load main" plus CR LF is 17 bytes, the NUL is byte 18, and "go" with CR LF makes 22
    // in all, the numbers that the box reports.
    write(QStringLiteral("auto"), QByteArray("local load main\r\n\0go\r\n", 22));
    desk.answerFile(script);
    desk.answerBox(kelvane::common::AnswerOk);
    trigger("AutoBatchFile1");
    EXPECT_EQ(batch.lines(), QStringList{QStringLiteral("load@main")});
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("NUL Byte in File"));
    EXPECT_EQ(desk.boxes[0].text,
              QDir::toNativeSeparators(script) +
                  QStringLiteral(" holds a NUL byte after 17 of its 22 bytes; the lines after it "
                                 "are not read."));
}

// Load Auto/Batch opens on the user's file: on Auto Files beside an AUTO script with no ".BSF",
// otherwise on the filter chosen last, which "loadfilter.dat" keeps beside the settings files.
TEST_F(Batch, LoadAutoBatchStartsOnTheFilterThatShowsTheUsersFile) {
    const QString stored = QDir(ws.programDir()).filePath(QStringLiteral("loadfilter.dat"));
    // Expects exactly one file dialog, returns the filter index it opened on (-1 when none was
    // shown) and clears the record for the next step.
    const auto startedOn = [this] {
        EXPECT_EQ(desk.fileDialogs.size(), 1);
        const int filter = desk.fileDialogs.isEmpty() ? -1 : desk.fileDialogs.last().filterIndex;
        desk.fileDialogs.clear();
        return filter;
    };
    // Nothing chosen yet, nothing in the folder: the first pair, as always.
    desk.cancelDialog();
    trigger("AutoBatchFile1");
    EXPECT_EQ(startedOn(), 0);
    EXPECT_FALSE(QFile::exists(stored));

    // An AUTO script and no list beside it: Auto Files.
    write(QStringLiteral("AUTO"), "local load main.exe\r\n");
    desk.answerFile(QDir(work.path()).filePath(QStringLiteral("AUTO")));
    // With an AUTO file and no .BSF beside it, the dialog starts on filter 1. The choice is then
    // stored as "1" with CR LF, although the user picked nothing new.
    trigger("AutoBatchFile1");
    EXPECT_EQ(startedOn(), 1);
    EXPECT_EQ(kelvane::base::readFileBytes(stored), "1\r\n");

    // With a saved list beside it the user's last choice stands; a new choice is kept.
    write(QStringLiteral("LIST.BSF"), "go\r\n");
    desk.answerOpen(QDir(work.path()).filePath(QStringLiteral("LIST.BSF")), 0);
    trigger("AutoBatchFile1");
    EXPECT_EQ(startedOn(), 1);
    EXPECT_EQ(batch.lines(), QStringList{QStringLiteral("go")});
    EXPECT_EQ(kelvane::base::readFileBytes(stored), "0\r\n");
    // Choosing filter 2 while the dialog opened on 0 stores 2, and the following dialog, even one
    // that is cancelled, opens on it.
    desk.answerOpen(QDir(work.path()).filePath(QStringLiteral("LIST.BSF")), 2);
    trigger("AutoBatchFile1");
    EXPECT_EQ(startedOn(), 0);
    desk.cancelDialog();
    trigger("AutoBatchFile1");
    EXPECT_EQ(startedOn(), 2);

    // A damaged file is not guessed at: the first pair, and the next choice replaces it whole.
    kelvane::base::writeFileAtomically(stored, QByteArray("9\r\n"));
    desk.answerOpen(QDir(work.path()).filePath(QStringLiteral("LIST.BSF")), 0);
    trigger("AutoBatchFile1");
    EXPECT_EQ(startedOn(), 0);
    EXPECT_EQ(kelvane::base::readFileBytes(stored), "0\r\n");
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(Batch, ACancelledLoadKeepsTheList) {
    setLines({QStringLiteral("go")});
    desk.cancelDialog();
    trigger("AutoBatchFile1");
    EXPECT_EQ(batch.lines(), QStringList{QStringLiteral("go")});
}

// Add File makes a batch line: an executable is loaded, any other file is sent to the address the
// user types. Names inside the working directory are written as scripts write them.
TEST_F(Batch, AddFileMakesALoadLineForAnExecutableAndADloadLineForData) {
    // Executables, both the ELF and the EXE, make load lines without asking for an address; other
    // files ask once. " 0x801ffff6 " is trimmed, loses its prefix and becomes 801FFFF6. Ten bytes
    // from there end at 0x801FFFFF, the last byte of memory.
    DownloadElf elf;
    elf.entry = 0x80100000u;
    elf.segments = {DownloadElf::Segment{0x80100000u, pattern(100, 1)}};
    write(QStringLiteral("prog"), elf.bytes());
    write(QStringLiteral("Bin/main.exe"), oneSectionExe(pattern(64, 2)));
    write(QStringLiteral("tim/sprite.tim"), pattern(2000, 3));
    write(QStringLiteral("msg.dat"), pattern(10, 4)); // shorter than any executable's header
    struct Case {
        const char* file;
        const char* typed; // nullptr: no address is asked for
        const char* line;
    };
    const Case cases[] = {
        {"prog", nullptr, "load@prog"},
        {"Bin/main.exe", nullptr, "load@Bin\\main.exe"},
        {"tim/sprite.tim", "80180000", "dload@tim\\sprite.tim@80180000"},
        {"msg.dat", " 0x801ffff6 ", "dload@msg.dat@801FFFF6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        batch.replace({});
        // modalsShown is reset per case, so each case counts only its own address dialogs.
        desk.modalsShown = 0;
        desk.inModal = [&c, this](QDialog& dialog) {
            // Asked once only: a second time would be a refusal, which ends the loop here.
            if (desk.modalsShown > 1) return dialog.reject();
            dialog.findChild<QLineEdit*>(QStringLiteral("address"))->setText(QString::fromLatin1(c.typed));
            dialog.accept();
        };
        desk.answerFile(QDir(work.path()).filePath(QString::fromLatin1(c.file)));
        trigger("AddFile2");
        EXPECT_EQ(batch.lines(), QStringList{QString::fromLatin1(c.line)});
        EXPECT_EQ(desk.modalsShown, c.typed ? 1 : 0);
        EXPECT_TRUE(desk.boxes.isEmpty());
    }
    // The filter string alternates label and pattern, separated by "|".
    EXPECT_EQ(desk.fileDialogs[0].title, QStringLiteral("Add File"));
    EXPECT_EQ(
        desk.fileDialogs[0].filter,
        QStringLiteral("Auto Files (AUTO*.*)|AUTO*.*|Batch Files (BATCH*.*)|BATCH*.*|C Code "
                       "(*.C)|*.C|Code Warrior (*.CWP)|*.CWP|Header File (*.H)|*.H|All Files (*.*)|*.*"));
    // What Add File wrote is what a send takes.
    connectLink();
    // The lines written by Add File are sent as they stand: the data lands at 0x80180000 and the
    // executable's code at 0x80140000.
    batch.replace({QStringLiteral("dload@tim\\sprite.tim@80180000"), QStringLiteral("load@Bin\\main.exe")});
    trigger("SendAll1");
    EXPECT_TRUE(desk.boxes.isEmpty());
    EXPECT_EQ(sim.peek(0x80180000, 2000), pattern(2000, 3));
    EXPECT_EQ(sim.peek(0x80140000, 64), pattern(64, 2));
}

// A file outside the working directory keeps its full path in the load line.
TEST_F(Batch, AddFileOutsideTheWorkingDirectoryWritesTheFullPath) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString path = QDir(elsewhere.path()).filePath(QStringLiteral("main.exe"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(oneSectionExe(pattern(64, 2)));
    file.close();
    desk.answerFile(path);
    trigger("AddFile2");
    EXPECT_EQ(batch.lines(), QStringList{QStringLiteral("load@") + path});
}

// A refused address says why and asks again, with what was typed; Cancel then adds nothing.
TEST_F(Batch, AddFileAsksAgainAfterARefusedAddressAndCancelAddsNothing) {
    write(QStringLiteral("back.tim"), pattern(100, 5));
    const QStringList typed{QStringLiteral("8018zz00"), QStringLiteral("1F0000"), QStringLiteral("801FFFA0")};
    QStringList shown; // the address field as each dialog came up
    int round = 0;
    // Each dialog records what its field held, then types the next address; the fourth dialog,
    // after three refusals, is rejected.
    desk.inModal = [&](QDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("address"));
        shown << field->text();
        if (round == int(typed.size())) {
            dialog.reject();
            return;
        }
        field->setText(typed[round++]);
        dialog.accept();
    };
    desk.answerFile(QDir(work.path()).filePath(QStringLiteral("back.tim")));
    desk.answerBox();
    desk.answerBox();
    desk.answerBox();
    trigger("AddFile2");
    EXPECT_TRUE(batch.isEmpty());
    // The first dialog starts empty, and each later one starts with the address just refused.
    EXPECT_EQ(shown, (QStringList{QString(), typed[0], typed[1], typed[2]}));
    ASSERT_EQ(desk.boxes.size(), 3);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Address Not Hexadecimal"));
    EXPECT_EQ(desk.boxes[0].text, QStringLiteral("\"8018zz00\" is not a load address.\n\nType it in "
                                                 "hexadecimal, eight digits at most, such as 80180000."));
    EXPECT_EQ(desk.boxes[1].title, QStringLiteral("Address Outside Memory"));
    // "1F0000" is padded to eight digits, 001F0000, both in the line and in the address.
    EXPECT_EQ(desk.boxes[1].text,
              QStringLiteral("The line dload@back.tim@001F0000 loads at 0x001F0000, outside the console's "
                             "memory.\n\nThe console's memory is 0x80000000 to 0x801FFFFF."));
    // 100 bytes at 0x801FFFA0 end at 0x80200003, four bytes past the end.
    EXPECT_EQ(desk.boxes[2].title, QStringLiteral("Address Outside Memory"));
    EXPECT_TRUE(desk.boxes[2].text.contains(QStringLiteral("up to 0x80200003, past the end")))
        << desk.boxes[2].text.toStdString();
    EXPECT_EQ(desk.boxes[2].icon, kelvane::common::IconExclamation);
}

// An ELF for machine 3 gets an error box, a name containing "@" is refused as a batch error
// because "@" separates a line's fields, and a missing file gets "File not found". No address
// dialog opens in any of the three.
TEST_F(Batch, AddFileRefusesWhatNoSendCouldTake) {
    DownloadElf x86;
    x86.machine = 3; // EM_386
    x86.entry = 0x80100000u;
    x86.segments = {DownloadElf::Segment{0x80100000u, pattern(100, 1)}};
    write(QStringLiteral("pc-prog"), x86.bytes());
    write(QStringLiteral("a@b.tim"), pattern(10, 1));
    desk.answerFile(QDir(work.path()).filePath(QStringLiteral("pc-prog")));
    desk.answerError();
    trigger("AddFile2");
    desk.answerFile(QDir(work.path()).filePath(QStringLiteral("a@b.tim")));
    desk.answerBox();
    trigger("AddFile2");
    desk.answerFile(QDir(work.path()).filePath(QStringLiteral("nothere.tim")));
    desk.answerError();
    trigger("AddFile2");
    EXPECT_TRUE(batch.isEmpty());
    EXPECT_EQ(desk.modalsShown, 0);
    ASSERT_EQ(desk.boxes.size(), 3);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_EQ(desk.boxes[1].title, QStringLiteral("Batch Error"));
    EXPECT_TRUE(desk.boxes[1].text.contains(QStringLiteral("holds \"@\"")))
        << desk.boxes[1].text.toStdString();
    EXPECT_TRUE(desk.boxes[2].text.startsWith(QStringLiteral("File not found")));
}

// A line is edited in place and taken only as a batch line; the model holds what the list shows.
TEST_F(Batch, AnEditedLineIsCheckedAsABatchLine) {
    // Each case edits row 0. A refused edit keeps the earlier text in both the model and the list,
    // and "GO" is taken as typed.
    setLines({QStringLiteral("load@main"), QStringLiteral("go")});
    struct Case {
        const char* typed;
        const char* kept;  // the line afterwards
        const char* title; // the refusal's title; nullptr when taken
    };
    const Case cases[] = {
        {"dload@tim\\a.tim@80180000", "dload@tim\\a.tim@80180000", nullptr},
        {"main.c", "dload@tim\\a.tim@80180000", "Batch Error"},
        {"dload@a.tim@", "dload@tim\\a.tim@80180000", "Address Missing"},
        {"dload@a.tim@1000", "dload@tim\\a.tim@80180000", "Address Outside Memory"},
        {"GO", "GO", nullptr},
    };
    // The page is shown and exposed so that the list can open its line editor and deliver key
    // events to it.
    page.show();
    page.subPages()->setCurrentWidget(page.sendFiles());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        desk.boxes.clear();
        if (c.title) desk.answerBox();
        list()->setCurrentRow(0);
        list()->editItem(list()->item(0));
        auto* editor = list()->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromLatin1(c.typed));
        // lineEdited marks the end of an edit; the wait lets the Return key's commit reach the
        // page.
        QSignalSpy ended(page.sendFiles(), &kelvane::yaroze::SendFilesPage::lineEdited);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(ended.wait(5000)) << "the edit did not end";
        EXPECT_EQ(batch.lines(), (QStringList{QString::fromLatin1(c.kept), QStringLiteral("go")}));
        EXPECT_EQ(list()->item(0)->text(), QString::fromLatin1(c.kept));
        ASSERT_EQ(desk.boxes.size(), c.title ? 1 : 0);
        if (c.title) {
            EXPECT_EQ(desk.boxes[0].title, QString::fromLatin1(c.title));
        }
        // The closed editor is only deleted on a later event, so deferred deletions are run now;
        // otherwise the next case's findChild could find the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Batch, ALineRefusedAsNoBatchLineSaysWhichAndWhy) {
    setLines({QStringLiteral("go"), QStringLiteral("load@main")});
    desk.answerBox();
    emit page.sendFiles()->lineEdited(1, QStringLiteral("/home/me/main"));
    EXPECT_EQ(batch.lines(), (QStringList{QStringLiteral("go"), QStringLiteral("load@main")}));
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].text, QStringLiteral("Line 2 of the list is not a batch line:\n/home/me/main\n\n"
                                                 "Batch lines read dload@file@address, load@file or go."));
}

// F2 is File > Save in the window; in the list it edits the current line instead.
TEST_F(Batch, F2InTheListEditsTheLineAndDoesNotSave) {
    setLines({QStringLiteral("load@main")});
    QMainWindow window;
    auto* save = new QAction(QStringLiteral("Save"), &window);
    save->setShortcut(QKeySequence(Qt::Key_F2));
    window.addAction(save);
    int saves = 0;
    QObject::connect(save, &QAction::triggered, [&saves] { ++saves; });
    window.setCentralWidget(&page);
    // The page is the fixture's: the window gives it back however the test ends.
    struct GiveBack {
        QMainWindow& window;
        SIOConsPage& page;
        ~GiveBack() {
            window.takeCentralWidget();
            page.setParent(nullptr);
        }
    } giveBack{window, page};
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    page.subPages()->setCurrentWidget(page.sendFiles());
    list()->setFocus();
    list()->setCurrentRow(0);
    // The list takes F2 for itself, opening an editor on the current line holding its text, so the
    // window's Save action is not triggered.
    QTest::keyClick(list(), Qt::Key_F2);
    EXPECT_EQ(saves, 0);
    auto* editor = list()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "F2 opened no editor";
    EXPECT_EQ(editor->text(), QStringLiteral("load@main"));
    QTest::keyClick(editor, Qt::Key_F2);
    EXPECT_EQ(saves, 0) << "F2 while the line is edited";
    // Elsewhere F2 still saves.
    QTest::keyClick(editor, Qt::Key_Escape);
    // Escape cancels the edit, leaving the line as it was. The editor's deferred deletion is run
    // so focus and the next findChild no longer see it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(batch.lines(), QStringList{QStringLiteral("load@main")});
    page.sendFiles()->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setFocus();
    QTest::keyClick(page.sendFiles()->findChild<QComboBox*>(QStringLiteral("ComboBox1")), Qt::Key_F2);
    EXPECT_EQ(saves, 1);
    // An empty list has no line to edit: F2 there saves.
    setLines({});
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_F2);
    EXPECT_EQ(saves, 2);
}

// A send refused after it began leaves no gauge at an earlier send's "100 % – done".
TEST_F(Batch, ARefusedSendResetsTheGauges) {
    connectLink();
    write(QStringLiteral("a.bin"), pattern(100, 1));
    auto* cfile = page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("cfile"));
    auto* afile = page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("afile"));
    const QStringList refused[] = {
        {QStringLiteral("main.c")}, // no batch line: the send stops
        {QStringLiteral("dload@a.bin@80140000"), QStringLiteral("dload@nothere.bin@80150000")}, // file error
        {QStringLiteral("dload@a.bin@")}, // every line refused by the link
    };
    // Each round first sends a good line so both gauges read "100% – done", then sends a refused
    // list. Both gauges must return to 0 and "0%".
    for (const QStringList& lines : refused) {
        SCOPED_TRACE(lines.join(QLatin1Char(' ')).toStdString());
        setLines({QStringLiteral("dload@a.bin@80140000")});
        trigger("SendAll1");
        ASSERT_EQ(cfile->text(), QStringLiteral("100% – done"));
        ASSERT_EQ(afile->text(), QStringLiteral("100% – done"));
        setLines(lines);
        desk.boxes.clear();
        // Only the two-line case, the missing file, ends in an error box; the others end in a
        // plain box, so the queued answer matches the kind expected.
        if (lines.size() == 2)
            desk.answerError();
        else
            desk.answerBox();
        trigger("SendAll1");
        EXPECT_EQ(desk.boxes.size(), 1);
        EXPECT_EQ(cfile->value(), 0);
        EXPECT_EQ(afile->value(), 0);
        EXPECT_EQ(cfile->text(), QStringLiteral("0%"));
        EXPECT_EQ(afile->text(), QStringLiteral("0%"));
    }
}

// A send that ends in an error after a whole file went: the gauges show how far it got, not zero
// and not done. A refused line costs its box and the batch goes on; a port error ends the batch.
TEST_F(Batch, ASendThatFailsAfterAFileWentShowsHowFarItGot) {
    struct Case {
        const char* what;
        // A non-empty drop count starts a second simulator and points ports.dat at it; otherwise
        // the fixture's simulator stays in use.
        const char* droppedAck; // the simulator's block left without its "Y"; "" for none
        QStringList lines;
        bool error; // a port error's box, else a refusal's
        const char* current;
        const char* all;
    };
    // Case one: 2048 of 2048 + 4096 bytes went, giving 33 % overall while the current file, a.bin,
    // is whole. Case two: 2048 + 2048 of 8192 bytes went, giving 50 %.
    const Case cases[] = {
        // 2048 of 2048 + 4096 bytes: c.bin is counted but refused.
        {"a line refused after a file went",
         "",
         {QStringLiteral("dload@a.bin@80140000"), QStringLiteral("copy@c.bin")},
         false,
         "100%",
         "33%"},
        // 2048 + 2048 of 8192 bytes: b.bin went whole but its block was not acknowledged, c.bin never went.
        {"a port error after a file went",
         "2",
         {QStringLiteral("dload@a.bin@80140000"), QStringLiteral("dload@b.bin@80150000"),
          QStringLiteral("dload@c.bin@80160000")},
         true,
         "100%",
         "50%"},
    };
    write(QStringLiteral("a.bin"), pattern(2048, 1));
    write(QStringLiteral("b.bin"), pattern(2048, 2));
    write(QStringLiteral("c.bin"), pattern(4096, 3));
    auto* cfile = page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("cfile"));
    auto* afile = page.sendFiles()->findChild<QProgressBar*>(QStringLiteral("afile"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SimulatorProcess> faulty;
        if (*c.droppedAck) {
            faulty = std::make_unique<SimulatorProcess>(
                QStringList{QStringLiteral("--rate"), QStringLiteral("115200"), QStringLiteral("--drop-ack"),
                            QLatin1String(c.droppedAck)});
            ASSERT_TRUE(faulty->started()) << faulty->error().toStdString();
            QFile ports(QDir(ws.programDir()).filePath(QStringLiteral("ports.dat")));
            ASSERT_TRUE(ports.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ports.write(faulty->device().toLatin1() + "\n");
        }
        connectLink();
        setLines(c.lines);
        desk.boxes.clear();
        if (c.error)
            desk.answerError();
        else
            desk.answerBox();
        trigger("SendAll1");
        EXPECT_EQ(desk.boxes.size(), 1);
        EXPECT_EQ(cfile->text(), QLatin1String(c.current));
        EXPECT_EQ(afile->text(), QLatin1String(c.all));
        // The port is closed after each case, so the next case's connectLink opens it afresh,
        // possibly on the other device now named in ports.dat.
        comm.closecom();
    }
}

TEST_F(Batch, TheSpeedListChangesTheSpeedAtOnce) {
    connectLink();
    page.sendFiles()->findChild<QComboBox*>(QStringLiteral("ComboBox2"))->setCurrentIndex(5);
    // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the test
    // emits it for index 5, which the checks show is 57600.
    emit page.sendFiles()->findChild<QComboBox*>(QStringLiteral("ComboBox2"))->activated(5);
    EXPECT_EQ(comm.baudRate(), 57600);
    EXPECT_TRUE(comm.isOpen());
    // The simulator sees the new rate only after the link changes it, so the test polls until its
    // rate reads 57600.
    EXPECT_TRUE(SimulatorProcess::waitUntil([&] { return sim.pcRate() == 57600; }));
}

} // namespace
