/*
 * Drives the Yaroze/PC page's buttons and command box against a simulator process, then checks
 * what reached the wire (sim.wire), what the simulated monitor heard (sim.take), its memory
 * (sim.peek), the transfer log and the error boxes the ScriptedDesk collected. Each test gets a
 * fresh fixture: a temporary program directory whose ports.dat names the simulator's device as
 * COMM 1, a link bound to the desk and the page's log, and the page and link both following one
 * LineChoice. Several tests begin with the port closed, to show that a command opens it first.
 */
#include "yaroze/YarozePcCommands.h"
#include "ConsoleProgram.h"
#include "QtPrinters.h"
#include "ScriptedDesk.h"
#include "SimulatorProcess.h"
#include "TestBytes.h"
#include "base/LineSettings.h"
#include "common/Workspace.h"
#include "session/LineChoice.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/Tf_comm.h"
#include "yaroze/YarozePcPage.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using kelvane::yaroze::SIOConsPage;
using kelvane::yaroze::Tf_comm;
using kelvane::yaroze::YarozePcCommands;

namespace {

// The "Yaroze/PC" page and its commands over a link whose COMM 1 is a simulated Net Yaroze at
// 115200 bit/s, as the main window's activation would have set it up.
class YarozePc : public ::testing::Test {
protected:
    // The order matters: ports.dat must exist in the program directory before the port list is
    // read, the link must be bound and following the line before the commands object is built on
    // it, and the port and speed are then copied from the page's lists as activation would copy
    // them.
    void SetUp() override {
        // A failed temporary directory or simulator start aborts the test, and the simulator's own
        // error is printed.
        ASSERT_TRUE(m_programDir.isValid());
        ASSERT_TRUE(sim.started()) << sim.error().toStdString();
        ws.setProgramDir(m_programDir.path());
        // A single line, so only COMM 1 comes from the file; ThePortListsTooltipsNameEachDevice
        // shows COMM 2 falling back to its default.
        writePorts({sim.device()});
        // Timer1's interval is cut to 10, so the tests' waits on the link turn around quickly.
        comm.Timer1()->setInterval(10);
        comm.bind(desk, page.transferLog());
        // As the main window ties them: the page shows the line, the link follows it.
        page.sendFiles()->showLine(serialLine);
        comm.follow(serialLine);
        commands = std::make_unique<YarozePcCommands>(ws, desk, &page, &comm, serialLine);
        // Index 6 is the speed the simulator was started at (--rate 115200);
        // setBaudTo57600AndCheckBothEnds expects index 5 to be 57600.
        page.sendFiles()->speedList()->setCurrentIndex(6);
        comm.setcom(page.sendFiles()->portList()->currentIndex());
        comm.setSpeed(kelvane::base::lineSpeedAt(page.sendFiles()->speedList()->currentIndex()));
    }

    // Truncates and rewrites the file with one device per line, each ending in a newline; a test
    // may call it again mid-test to change what a later open or tooltip sees.
    void writePorts(const QStringList& lines) {
        QFile file(QDir(m_programDir.path()).filePath(QStringLiteral("ports.dat")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join(QStringLiteral("\n")).toLatin1() + "\n");
    }

    QString logText() const { return page.transferLog()->toPlainText(); }

    // Picks 57600 in ComboBox3 (index 5) and presses SpeedButton5, then checks both ends. The
    // monitor must have heard the save, the simulator's own rate and its PC-side rate must both be
    // 57600, the link must be open at 57600 with the page's speed list following, and the wire
    // must carry baud followed by save.
    void setBaudTo57600AndCheckBothEnds() {
        page.yarozePc()->findChild<QComboBox*>("ComboBox3")->setCurrentIndex(5);
        page.yarozePc()->findChild<QPushButton*>("SpeedButton5")->click();
        EXPECT_FALSE(sim.take(QStringLiteral("save 57600")).isEmpty()) << "the monitor never heard save";
        EXPECT_EQ(sim.rate(), 57600);
        EXPECT_EQ(sim.pcRate(), 57600);
        EXPECT_TRUE(comm.isOpen());
        EXPECT_EQ(comm.baudRate(), 57600);
        EXPECT_EQ(page.sendFiles()->speedList()->currentIndex(), 5);
        EXPECT_EQ(sim.wire(16), QByteArray("\rbaud 57600\r\rsave\r"));
        // The log must end with the saved line and a fresh ">>" prompt, which shows the answer was
        // read at the new rate.
        EXPECT_TRUE(SimulatorProcess::waitUntil([&] {
            return logText().endsWith(QStringLiteral("Saved: 57600 bps\n>>"));
        })) << logText().toStdString();
    }

    // The simulator is started as a member, before SetUp runs, so SetUp can only check whether it
    // came up.
    SimulatorProcess sim{{QStringLiteral("--rate"), QStringLiteral("115200")}};
    ScriptedDesk desk;
    kelvane::common::Workspace ws;
    kelvane::session::LineChoice serialLine;
    SIOConsPage page;
    Tf_comm comm;
    std::unique_ptr<YarozePcCommands> commands;

private:
    // Removed with the fixture, so ports.dat never outlives a test.
    QTemporaryDir m_programDir;
};

TEST_F(YarozePc, SetBaudOnYarozeChangesTheMonitorAndThenThePort) {
    comm.openport();
    setBaudTo57600AndCheckBothEnds();
}

TEST_F(YarozePc, SetBaudOnYarozeOpensAClosedPortFirst) {
    ASSERT_FALSE(comm.isOpen());
    setBaudTo57600AndCheckBothEnds();
    // Opening the port from the command attaches the link's log as well.
    EXPECT_TRUE(comm.log().attached());
}

TEST_F(YarozePc, SendCommandSendsTheTextAndItsAnswerReachesTheLog) {
    comm.openport();
    page.yarozePc()->findChild<QLineEdit*>("Edit6")->setText(QStringLiteral("dir"));
    page.yarozePc()->findChild<QPushButton*>("SpeedButton6")->click();
    // The command goes out with a carriage return appended.
    EXPECT_EQ(sim.wire(4), QByteArray("dir\r"));
    // The directory listing ends with a "----" line and the prompt; the first log line is the
    // echoed command.
    EXPECT_TRUE(SimulatorProcess::waitUntil([&] { return logText().endsWith(QStringLiteral("----\n>>")); }));
    const QStringList lines = logText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.first(), QStringLiteral("dir"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Directory of cdrom:\\")));
    EXPECT_TRUE(lines.contains(QStringLiteral("002:DATA")));
}

TEST_F(YarozePc, SendCommandWithAnEmptyBoxSendsASingleCr) {
    comm.openport();
    page.yarozePc()->findChild<QPushButton*>("SpeedButton6")->click();
    // With nothing typed, the CR alone still goes out.
    EXPECT_EQ(sim.wire(1), QByteArray("\r"));
}

TEST_F(YarozePc, ReturnInTheCommandBoxSendsItToo) {
    comm.openport();
    page.yarozePc()->findChild<QLineEdit*>("Edit6")->setText(QStringLiteral("cls"));
    QTest::keyClick(page.yarozePc()->findChild<QLineEdit*>("Edit6"), Qt::Key_Return);
    EXPECT_EQ(sim.wire(4), QByteArray("cls\r"));
}

// The click on the closed port must send nothing and raise no box. After opening the port, the
// only byte on the wire is the "!" sent directly.
TEST_F(YarozePc, SendCommandOnAClosedPortDoesNothing) {
    page.yarozePc()->findChild<QLineEdit*>("Edit6")->setText(QStringLiteral("cb"));
    page.yarozePc()->findChild<QPushButton*>("SpeedButton6")->click();
    comm.openport();
    comm.sendmsg(QStringLiteral("!"));
    EXPECT_EQ(sim.wire(1), QByteArray("!"));
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(YarozePc, APortThatCannotOpenIsNamedInTheErrorBox) {
    writePorts({QStringLiteral("/dev/kelvane-no-such-port")});
    // Readies the desk to answer the error box the failed open raises.
    desk.answerError();
    page.yarozePc()->findChild<QPushButton*>("SpeedButton5")->click();
    // One box only, naming both the COMM number and the device from ports.dat, with the port left
    // closed.
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_TRUE(
        desk.boxes[0].text.contains(QStringLiteral("COMM 1 (/dev/kelvane-no-such-port): no such device")))
        << desk.boxes[0].text.toStdString();
    EXPECT_FALSE(comm.isOpen());
}

// After the hang-up is reported, the port is closed. Pressing SpeedButton6 then raises no second
// box, so the page goes on without the link.
TEST_F(YarozePc, ALinkThatHangsUpIsReportedAndThePageGoesOn) {
    comm.openport();
    desk.answerError();
    sim.hangUp();
    ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return !desk.boxes.isEmpty(); }));
    EXPECT_TRUE(desk.boxes[0].text.contains(QStringLiteral("hung up or was unplugged")));
    EXPECT_FALSE(comm.isOpen());
    page.yarozePc()->findChild<QPushButton*>("SpeedButton6")->click();
    EXPECT_EQ(desk.boxes.size(), 1);
}

TEST_F(YarozePc, ThePortListsTooltipsNameEachDevice) {
    EXPECT_EQ(page.sendFiles()->portList()->toolTip(),
              QStringLiteral("COMM 1 is %1, set in ports.dat").arg(sim.device()));
    EXPECT_EQ(page.sendFiles()->portList()->itemData(1, Qt::ToolTipRole).toString(),
              QStringLiteral("COMM 2 is /dev/ttyUSB1, the default; set another in ports.dat"));
    // The new file is picked up once the selection moves to COMM 2, and the list's tooltip follows
    // the selected port.
    writePorts({sim.device(), QStringLiteral("/dev/ttyACM0")});
    page.sendFiles()->portList()->setCurrentIndex(1);
    EXPECT_EQ(page.sendFiles()->portList()->toolTip(),
              QStringLiteral("COMM 2 is /dev/ttyACM0, set in ports.dat"));
}

// The break is the one byte Ctrl+C on the wire, nothing before or after it.
TEST_F(YarozePc, BreakSendsTheBreakByteAlone) {
    // The "!" sent after the break shows that nothing went out between or after the Ctrl+C byte.
    comm.openport();
    page.yarozePc()->findChild<QPushButton*>("btnBreak")->click();
    comm.sendmsg(QStringLiteral("!"));
    EXPECT_EQ(sim.wire(2), QByteArray("\x03!"));
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(YarozePc, BreakOpensAClosedPortFirst) {
    ASSERT_FALSE(comm.isOpen());
    page.yarozePc()->findChild<QPushButton*>("btnBreak")->click();
    EXPECT_TRUE(comm.isOpen());
    EXPECT_EQ(sim.wire(1), QByteArray("\x03"));
}

// Its caption is its accessible name; Alt+B on the page and Ctrl+Break anywhere on the SIOCons
// page press it.
TEST_F(YarozePc, BreakHasItsKeys) {
    // The "&" in the caption makes Alt+B the mnemonic; the accessible name is the caption without
    // it.
    QPushButton* button = page.yarozePc()->findChild<QPushButton*>("btnBreak");
    EXPECT_EQ(button->text(), QStringLiteral("&Break"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Break"));
    EXPECT_EQ(button->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    // Key shortcuts need the page shown and active, and the Yaroze/PC sub-page current.
    page.resize(900, 560);
    page.show();
    page.subPages()->setCurrentWidget(page.yarozePc());
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    comm.openport();
    page.yarozePc()->findChild<QLineEdit*>("Edit6")->setFocus();
    // Alt+B from the command box, then Ctrl+Pause from the log; each press adds one Ctrl+C byte.
    QTest::keyClick(page.yarozePc()->findChild<QLineEdit*>("Edit6"), Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(sim.wire(1), QByteArray("\x03"));
    page.transferLog()->setFocus();
    QTest::keyClick(page.transferLog(), Qt::Key_Pause, Qt::ControlModifier);
    EXPECT_EQ(sim.wire(2), QByteArray("\x03\x03"));
}

// With the simulator running programs: a program that loops forever holds the monitor; Break gives
// the prompt back, and the next download goes in as ever.
TEST_F(YarozePc, BreakStopsALoopingProgramAndTheNextDownloadWorks) {
    // The test builds a real console program, so it is skipped when the cross compiler is absent.
    if (!crossCompilerInstalled()) GTEST_SKIP() << kCrossCompiler << " is not installed";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QFile source(QDir(work.path()).filePath(QStringLiteral("loop.c")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("int main(void) { volatile unsigned n = 0; for (;;) ++n; }\n");
    source.close();
    buildConsoleProgram(work.path(), QStringLiteral("loop"),
                        {QStringLiteral("-O1"), QStringLiteral("loop.c")}, QStringLiteral("0x80100000"));
    // Any failure the build reported stops the test here.
    ASSERT_FALSE(::testing::Test::HasFailure());

    comm.openport();
    comm.sendfile(QStringLiteral("load@loop"), work.path());
    comm.sendfile(QStringLiteral("go"), work.path());
    // The monitor heard the go at the program's link address, so the loop is running.
    ASSERT_FALSE(sim.take(QStringLiteral("go 80100000")).isEmpty()) << sim.lines().join('\n').toStdString();
    // Whatever the start said is over; from here on the program only loops.
    QTest::qWait(500);
    // Clearing the log leaves only what follows the break, so the prompt check cannot match an
    // earlier ">>".
    comm.clearlog();
    page.yarozePc()->findChild<QPushButton*>("btnBreak")->click();
    EXPECT_TRUE(SimulatorProcess::waitUntil([&] { return logText().endsWith(QStringLiteral(">>")); }, 5000))
        << "no prompt after the break: " << logText().toStdString();
    EXPECT_TRUE(desk.boxes.isEmpty());

    // 300 bytes of 0x5A are downloaded after the break and read back from simulated RAM, to prove
    // the monitor took the download whole.
    const QByteArray data(300, '\x5a');
    QFile file(QDir(work.path()).filePath(QStringLiteral("data.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    comm.sendfile(QStringLiteral("dload@data.bin@80180000"), work.path());
    EXPECT_EQ(sim.peek(0x80180000u, int(data.size())), data);
}

// Pressed while a download runs, it would land inside a block: it is refused like every other
// command, and the download arrives whole.
TEST_F(YarozePc, BreakIsRefusedWhileATransferRuns) {
    comm.openport();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The pattern is 4106 bytes (2 * 2048 + 10). It is sent once untouched to record its wire
    // bytes, and then again with Break pressed mid-transfer.
    const QByteArray data = pattern(2 * 2048 + 10, 1);
    QFile file(QDir(work.path()).filePath(QStringLiteral("data.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    // What the same download puts on the wire with nobody pressing anything.
    sim.clearWire();
    comm.sendfile(QStringLiteral("dload@data.bin@80100000"), work.path());
    const QByteArray alone = sim.wire();
    sim.clearWire();
    desk.answerError();
    bool pressed = false;
    // A zero-delay timer fires from the event loop that sendfile runs while it transfers, so the
    // click lands during the download; pressed proves that it fired.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(comm.transferRunning());
        page.yarozePc()->findChild<QPushButton*>("btnBreak")->click();
        pressed = true;
    });
    comm.sendfile(QStringLiteral("dload@data.bin@80100000"), work.path());
    ASSERT_TRUE(pressed);
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].text.startsWith(QStringLiteral("A transfer is running on COMM 1")))
        << desk.boxes[0].text.toStdString();
    EXPECT_EQ(sim.peek(0x80100000u, int(data.size())), data);
    // The wire must match the untouched run byte for byte, so no Ctrl+C slipped in.
    EXPECT_EQ(sim.wire(alone.size()), alone) << "nothing of the break went out";
}

} // namespace
