/*
 * Tests the Yaroze console page's commands against the fixture's simulated target. Each test
 * clicks page buttons or triggers actions. It then checks the bytes the simulator saw on the wire,
 * the message boxes the scripted desk recorded, and the workspace and port state. Desk answers are
 * queued before the click that will ask for them. Clicks that must land during a blocking download
 * or wait are queued with soon just before that call, and each test checks afterwards that they
 * ran.
 */
#include "ConsoleFixture.h"
#include "TestBytes.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using kelvane::common::AnswerNo;
using kelvane::common::AnswerYes;

namespace {

class Console : public ConsoleFixture {
protected:
    // Looks up an action by object name under the send-files page. It uses EXPECT, not ASSERT, so
    // a missing name fails the test with that name and still returns the null.
    QAction* action(const char* name) {
        auto* found = page.sendFiles()->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Checks one recorded box field by field. The ASSERT_GT returns only from this helper, so the
    // calling test goes on after a missing box.
    void expectInfoBox(int index, const QString& title, const QString& text, int buttons = 1) {
        ASSERT_GT(desk.boxes.size(), index);
        EXPECT_EQ(desk.boxes[index].title, title);
        EXPECT_EQ(desk.boxes[index].text, text);
        EXPECT_EQ(desk.boxes[index].icon, 4);
        EXPECT_EQ(desk.boxes[index].buttons, buttons);
        EXPECT_EQ(desk.boxes[index].sound, 1);
    }
};

// A command pressed while a download runs would put its bytes inside the blocks: it is refused,
// and a port change made meanwhile waits until the download has ended.
TEST_F(Console, CommandsDuringADownloadAreRefusedAndTheDownloadArrivesWhole) {
    startSimulator();
    connected();
    sim->clearWire();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // 3 * 2048 + 100 gives 6244 bytes: three full 2048-byte blocks and a 100-byte tail, so the
    // download is still running when the queued clicks arrive.
    const QByteArray data = pattern(3 * 2048 + 100, 3);
    QFile file(QDir(work.path()).filePath(QStringLiteral("data.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();

    // One error answer for each of the three refused clicks in the lambda, which is why exactly
    // three boxes are expected afterwards.
    desk.answerError();
    desk.answerError();
    desk.answerError();
    bool pressed = false;
    soon([&] {
        EXPECT_TRUE(comm.transferRunning());
        page.yarozePc()->findChild<QPushButton*>("SpeedButton10")->click(); // cls
        page.yarozeDir()->findChild<QPushButton*>("SpeedButton8")->click(); // dir
        page.yarozePc()->findChild<QPushButton*>("SpeedButton12")->click(); // dr
        // This is the port change made during the download that, by the test's own comment, must
        // wait until the download ends.
        comm.setcom(0); // as the main window's activation does
        pressed = true;
    });
    // sendfile blocks until the download is done, and the lambda queued with soon runs meanwhile;
    // pressed is asserted right after to prove it did.
    comm.sendfile(QStringLiteral("dload@data.bin@80100000"), work.path());
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(comm.transferRunning());
    ASSERT_EQ(desk.boxes.size(), 3);
    for (const auto& box : desk.boxes) {
        EXPECT_TRUE(box.error);
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("A transfer is running on COMM 1")))
            << box.text.toStdString();
    }
    // Reading target memory back at the load address and comparing it to the whole file shows that
    // no command bytes landed inside the blocks.
    EXPECT_EQ(sim->peek(0x80100000u, int(data.size())), data);
    EXPECT_TRUE(dirLines().isEmpty()) << "a refused request leaves no marker";
    // Once the download has ended, commands go out again.
    QTest::qWait(50);
    ASSERT_TRUE(comm.isOpen());
    page.yarozePc()->findChild<QPushButton*>("SpeedButton10")->click();
    EXPECT_TRUE(SimulatorProcess::waitUntil([&] { return sim->wire().endsWith("cls\r"); }));
}

// The directory browser's double-click is a command like the others: during a download its "cd"
// is refused by the browser, and any write that gets past a command is refused by the port.
TEST_F(Console, ADirectoryDoubleClickDuringADownloadSendsNothingAndSaysWhy) {
    startSimulator();
    connected();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QByteArray data = pattern(3 * 2048 + 100, 1);
    QFile file(QDir(work.path()).filePath(QStringLiteral("data.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    // A made-up listing row gives the double-click a name to cd into. The wire is cleared after
    // setup so that only bytes sent during the download are checked.
    QListWidget* dirbox = page.yarozeDir()->findChild<QListWidget*>("dirbox");
    dirbox->addItem(QStringLiteral("002:DATA"));
    sim->clearWire();

    // Only the browser's refusal goes through the desk. The direct sendmsg is refused by a thrown
    // PortError, whose message is caught and compared.
    desk.answerError();
    QString portRefusal;
    bool pressed = false;
    soon([&] {
        EXPECT_TRUE(comm.transferRunning());
        dirbox->setCurrentRow(0);
        emit dirbox->itemDoubleClicked(dirbox->item(0));
        try {
            comm.sendmsg(QStringLiteral("cd DATA\r"));
        } catch (const kelvane::link::PortError& e) {
            portRefusal = e.message();
        }
        pressed = true;
    });
    comm.sendfile(QStringLiteral("dload@data.bin@80100000"), work.path());
    ASSERT_TRUE(pressed);
    // The busy message names the simulator's device. The box and the exception must carry exactly
    // this same text.
    const QString busy =
        QStringLiteral("A transfer is running on COMM 1 (%1): nothing else can be sent until it "
                       "ends.\nWait for it, or use Force Disconnect to break it.")
            .arg(sim->device());
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].error);
    EXPECT_EQ(desk.boxes[0].text, busy);
    EXPECT_EQ(portRefusal, busy);
    EXPECT_EQ(sim->peek(0x80100000u, int(data.size())), data);
    EXPECT_FALSE(sim->wire().contains("cd ")) << "a cd went out inside the transfer";
    EXPECT_EQ(dirbox->count(), 1) << "the listing stays as it was";
}

// The connect question's exact recorded text, with its ~~ kept as the page passes it.
const QString kAsk = QStringLiteral("The PC is not connected to the Yaroze.~~Do you want to connect now?");

// One case of the connect table. control is first looked up as a push button on the page and
// otherwise as an action on the send-files page; wire is the exact byte sequence expected
// afterwards.
struct SendRow {
    const char* control;
    bool wasConnected;
    int answer; // to the connect question; 0 when none is expected
    QByteArray wire;
};

TEST_F(Console, ConnectQuestionDecidesWhatIsSent) {
    startSimulator();
    // Answering yes connects first, which puts a lone "\r" before the command, hence "\rcls\r". A
    // No answer sends nothing at all, while btnConnect and Connect1 never ask and send just "\r".
    const SendRow rows[] = {
        {"SpeedButton10", false, AnswerNo, ""},
        {"SpeedButton10", false, AnswerYes, "\rcls\r"},
        {"SpeedButton10", true, 0, "cls\r"},
        {"SpeedButton11", false, AnswerNo, ""},
        {"SpeedButton11", false, AnswerYes, "\rcb\r"},
        {"SpeedButton11", true, 0, "cb\r"},
        {"SpeedButton12", false, AnswerNo, ""},
        {"SpeedButton12", false, AnswerYes, "\rdr\r"},
        {"SpeedButton12", true, 0, "dr\r"},
        {"SpeedButton14", false, AnswerNo, ""},
        {"SpeedButton14", false, AnswerYes, "\rrdb\r"},
        {"SpeedButton14", true, 0, "rdb\r"},
        {"SpeedButton8", false, AnswerNo, ""},
        {"SpeedButton7", false, AnswerNo, ""},
        {"AddGOCommand1", false, AnswerNo, ""},
        {"AddGOCommand1", false, AnswerYes, "\r"},
        {"RunGo1", false, AnswerNo, ""},
        {"ForceDisconnect1", false, AnswerNo, ""},
        {"btnConnect", false, 0, "\r"},
        {"Connect1", false, 0, "\r"},
        {"Connect1", true, 0, "\r"},
    };
    for (const SendRow& row : rows) {
        SCOPED_TRACE(std::string(row.control) + (row.wasConnected ? " connected" : " not connected") +
                     " answer " + std::to_string(row.answer));
        // Every row starts from a closed port, a cleared wire and an empty box list; it is opened
        // and marked connected only for wasConnected rows, so no row leaks into the next.
        comm.closecom();
        if (row.wasConnected) comm.openport();
        ws.setConnected(row.wasConnected);
        sim->clearWire();
        desk.boxes.clear();
        // An answer is queued only when the question is expected. allScriptUsed then proves it was
        // asked, and the empty-box check proves it was not asked otherwise.
        if (row.answer) desk.answerBox(row.answer);
        if (QObject* control = page.findChild<QObject*>(QString::fromLatin1(row.control));
            auto* b = qobject_cast<QPushButton*>(control))
            b->click();
        else
            action(row.control)->trigger();
        EXPECT_TRUE(desk.allScriptUsed());
        if (row.answer) {
            expectInfoBox(0, QStringLiteral("Not Connected"), kAsk, 4);
        } else {
            EXPECT_TRUE(desk.boxes.isEmpty());
        }
        // Rows expecting no question end connected. For example, {"btnConnect", false, 0} opens
        // the port and {"SpeedButton10", true, 0} stays open, while every AnswerNo row leaves both
        // the flag and the port false.
        const bool yes = row.answer == AnswerYes || !row.answer;
        EXPECT_EQ(ws.connected(), yes);
        EXPECT_EQ(comm.isOpen(), yes);
        expectNothingMoreThan(row.wire);
    }
}

// SpeedButton9 applies the box value to the sync timer and to the settings without opening the
// port. The default answer dismisses its single notice.
TEST_F(Console, SetTakesTheDelayWithoutAConnection) {
    startSimulator();
    page.sendFiles()->syncDelayBox()->setValue(250);
    desk.answerBox();
    page.sendFiles()->findChild<QPushButton*>(QStringLiteral("SpeedButton9"))->click();
    expectInfoBox(0, QStringLiteral("New Value"), QStringLiteral("New Comm Sync Delay set to : 250ms"));
    EXPECT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(comm.Timer1()->interval(), 250);
    EXPECT_EQ(ws.settings().synctime, 250);
    EXPECT_FALSE(comm.isOpen());
    EXPECT_FALSE(ws.connected());
}

// 10 and 100 are the starting timer interval and stored synctime; the spin box alone must move
// neither.
TEST_F(Console, EditingTheDelayWithoutSetChangesNothing) {
    page.sendFiles()->syncDelayBox()->setValue(500);
    EXPECT_EQ(comm.Timer1()->interval(), 10);
    EXPECT_EQ(ws.settings().synctime, 100);
}

// The action appends "go" after the existing batch line, and the list widget shows it as its
// second row.
TEST_F(Console, AddGoCommandAppendsGoToTheBatchList) {
    startSimulator();
    connected();
    batch.add(QStringLiteral("load@main.exe"));
    action("AddGOCommand1")->trigger();
    EXPECT_EQ(batch.lines(), (QStringList{QStringLiteral("load@main.exe"), QStringLiteral("go")}));
    ASSERT_EQ(page.sendFiles()->findChild<QListWidget*>(QStringLiteral("ListBox1"))->count(), 2);
    EXPECT_EQ(page.sendFiles()->findChild<QListWidget*>(QStringLiteral("ListBox1"))->item(1)->text(),
              QStringLiteral("go"));
}

// The directory box is filled first so that its emptying by Force Disconnect can be seen.
TEST_F(Console, ForceDisconnectClosesEmptiesTheListAndSaysSo) {
    startSimulator();
    connected();
    page.yarozeDir()->findChild<QListWidget*>("dirbox")->addItems(
        {QStringLiteral("001:."), QStringLiteral("002:DATA")});
    desk.answerBox();
    action("ForceDisconnect1")->trigger();
    EXPECT_FALSE(comm.isOpen());
    EXPECT_FALSE(ws.connected());
    EXPECT_EQ(page.yarozeDir()->findChild<QListWidget*>("dirbox")->count(), 0);
    expectInfoBox(
        0, QStringLiteral("Yaroze Disconnect"),
        QStringLiteral("Yaroze has been forcefully disconnected.~~You will need to reboot your yaroze now."));
}

// Not connected: the first queued answer says yes to the connect question, which opens the port
// and sends "\r". The second dismisses the disconnect notice, after which the port is closed
// again.
TEST_F(Console, ForceDisconnectAfterYesOpensAndClosesAgain) {
    startSimulator();
    desk.answerBox(AnswerYes);
    desk.answerBox();
    action("ForceDisconnect1")->trigger();
    EXPECT_TRUE(desk.allScriptUsed());
    EXPECT_FALSE(comm.isOpen());
    EXPECT_FALSE(ws.connected());
    ASSERT_EQ(desk.boxes.size(), 2);
    EXPECT_EQ(desk.boxes[1].title, QStringLiteral("Yaroze Disconnect"));
    expectNothingMoreThan("\r");
}

TEST_F(Console, ShowRegistersClearsTheLogFirstAndTheOthersKeepIt) {
    startSimulator();
    connected();
    comm.addlog(QStringLiteral("kept"));
    page.yarozePc()->findChild<QPushButton*>("SpeedButton10")->click();
    page.yarozePc()->findChild<QPushButton*>("SpeedButton11")->click();
    page.yarozePc()->findChild<QPushButton*>("SpeedButton14")->click();
    // The argument matches the expected byte count: cls\r is 4, cb\r is 3 and rdb\r is 4, giving
    // 11. dr\r adds 3 for the 14 checked below.
    EXPECT_EQ(sim->wire(11), QByteArray("cls\rcb\rrdb\r"));
    EXPECT_TRUE(SimulatorProcess::waitUntil([&] { return logLines().join('\n').contains("rdb\n>>"); }));
    EXPECT_EQ(logLines().first(), QStringLiteral("kept"));
    // Only dr (SpeedButton12) clears the log before its output, so "kept" survives the first three
    // commands and is gone after this one.
    page.yarozePc()->findChild<QPushButton*>("SpeedButton12")->click();
    EXPECT_FALSE(logLines().contains(QStringLiteral("kept")));
    EXPECT_TRUE(SimulatorProcess::waitUntil([&] { return logLines().join('\n').contains("epc="); }))
        << logLines().join('\n').toStdString();
    EXPECT_EQ(sim->wire(14), QByteArray("cls\rcb\rrdb\rdr\r"));
}

// Track 12 plays: the first click sends "play 12\r" and switches the caption to STOP, and the
// second click sends a lone "\r" and restores it.
TEST_F(Console, AudioPlayStartsOnABracketAndStopSendsACr) {
    startSimulator();
    connected();
    page.yarozePc()->findChild<QSpinBox*>("SpinEdit2")->setValue(12);
    page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->click();
    EXPECT_TRUE(ws.daplaying());
    EXPECT_EQ(page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->text(), QStringLiteral("STOP"));
    EXPECT_FALSE(sim->take(QStringLiteral("play 12")).isEmpty());
    page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->click();
    EXPECT_FALSE(ws.daplaying());
    EXPECT_EQ(page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->text(),
              QStringLiteral("DA (Audio) Play"));
    EXPECT_FALSE(sim->take(QStringLiteral("play stopped")).isEmpty());
    EXPECT_TRUE(desk.boxes.isEmpty());
    expectNothingMoreThan("play 12\r\r");
}

// The refused play still ends with a lone "\r" after the target's parameter message, so the wire
// reads "play 1\r\r".
TEST_F(Console, AudioPlayRefusedSendsALoneCrAndKeepsTheCaption) {
    startSimulator();
    connected();
    page.yarozePc()->findChild<QSpinBox*>("SpinEdit2")->setValue(1); // the simulated disc has no audio on
                                                                     // track 1
    page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->click();
    EXPECT_FALSE(ws.daplaying());
    EXPECT_EQ(page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->text(),
              QStringLiteral("DA (Audio) Play"));
    EXPECT_TRUE(logLines().join('\n').contains(QStringLiteral("parameter")));
    expectNothingMoreThan("play 1\r\r");
}

// With --silent-after 0 the target stays silent, so the wait ends on its own, logs "no answer" and
// sends no closing "\r".
TEST_F(Console, AudioPlayWaitEndsWhenTheTargetStaysSilent) {
    startSimulator({QStringLiteral("--silent-after"), QStringLiteral("0")});
    connected();
    page.yarozePc()->findChild<QSpinBox*>("SpinEdit2")->setValue(12);
    page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->click();
    EXPECT_FALSE(ws.daplaying());
    EXPECT_EQ(page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->text(),
              QStringLiteral("DA (Audio) Play"));
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("no answer")))
        << logLines().join('\n').toStdString();
    expectNothingMoreThan("play 12\r");
}

// The lambda runs while the first click waits for an answer. It records the STOP caption, then
// clicks again, which ends the wait and sends the stopping "\r".
TEST_F(Console, AudioPlaySecondClickDuringTheWaitStops) {
    startSimulator({QStringLiteral("--silent-after"), QStringLiteral("0")});
    connected();
    page.yarozePc()->findChild<QSpinBox*>("SpinEdit2")->setValue(12);
    QString captionInWait;
    soon([&] {
        captionInWait = page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->text();
        page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->click();
    });
    page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->click();
    EXPECT_EQ(captionInWait, QStringLiteral("STOP"));
    EXPECT_FALSE(ws.daplaying());
    EXPECT_EQ(page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->text(),
              QStringLiteral("DA (Audio) Play"));
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("stopped"))) << logLines().join('\n').toStdString();
    expectNothingMoreThan("play 12\r\r");
}

// Force Disconnect during the wait closes the port, and the wait then ends with a "port is closed"
// log line.
TEST_F(Console, AudioPlayWaitEndsOnForceDisconnect) {
    startSimulator({QStringLiteral("--silent-after"), QStringLiteral("0")});
    connected();
    page.yarozePc()->findChild<QSpinBox*>("SpinEdit2")->setValue(12);
    desk.answerBox();
    soon([&] { action("ForceDisconnect1")->trigger(); });
    page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->click();
    EXPECT_FALSE(comm.isOpen());
    EXPECT_FALSE(ws.daplaying());
    EXPECT_EQ(page.yarozePc()->findChild<QPushButton*>("SpeedButton7")->text(),
              QStringLiteral("DA (Audio) Play"));
    EXPECT_TRUE(logLines().last().contains(QStringLiteral("port is closed")))
        << logLines().join('\n').toStdString();
}

// The log is saved as psxio.txt in the current directory, so the test switches into a temporary
// one and restores it at the end.
TEST_F(Console, DoubleClickOnTheLogSavesItAsPsxioTxt) {
    QTemporaryDir work;
    const QString old = QDir::currentPath();
    QDir::setCurrent(work.path());
    QFile stale(QDir(work.path()).filePath(QStringLiteral("psxio.txt")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // A longer stale file proves the save replaces the whole file rather than overwriting its
    // start.
    stale.write("an older log that is longer than the new one\r\n");
    stale.close();
    comm.log().attach();
    for (const char* line : {"dir", "001:.", ">>"})
        comm.addlog(QString::fromLatin1(line));
    page.show();
    QTest::mouseDClick(page.transferLog()->viewport(), Qt::LeftButton);
    QFile saved(QDir(work.path()).filePath(QStringLiteral("psxio.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Each log line is written with a CR LF ending, and psxio.txt must be the directory's only
    // file afterwards.
    EXPECT_EQ(saved.readAll(), QByteArray("dir\r\n001:.\r\n>>\r\n"));
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{QStringLiteral("psxio.txt")});
    QDir::setCurrent(old);
}

// Switching sub-pages or calling mpcChange puts the log's top at 240 and stretches it to the page
// bottom. With a page 500 high, that gives a bottom of 499 (QRect's bottom is top + height - 1)
// and a height of 260.
TEST_F(Console, PageChangeKeepsTheLogTopAt240) {
    page.resize(700, 500);
    page.transferLog()->setGeometry(0, 300, 700, 50);
    page.subPages()->setCurrentIndex(1);
    EXPECT_EQ(page.transferLog()->geometry().top(), 240);
    EXPECT_EQ(page.transferLog()->geometry().bottom(), 499);
    page.transferLog()->setGeometry(0, 200, 700, 50);
    commands->mpcChange();
    EXPECT_EQ(page.transferLog()->geometry().top(), 240);
    EXPECT_EQ(page.transferLog()->height(), 260);
}

} // namespace
