#include "ProgramFixture.h"
#include "SimulatorProcess.h"
#include "common/BatchScript.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/Tf_comm.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

// The console and directory pages in the whole program, against a simulated Net Yaroze on COMM 1
// at the settings' default 9600 bit/s.
class ConsoleWindow : public ProgramFixture {
protected:
    // moreOptions: for the simulator, after the speed and pacing.
    explicit ConsoleWindow(const QStringList& moreOptions = {})
        : sim(QStringList{QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")} +
              moreOptions) {}

    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_TRUE(sim.started()) << sim.error().toStdString();
        writeBytes(programFile(QStringLiteral("ports.dat")), sim.device().toLatin1() + "\n");
        start();
        ide().FormActivate();
    }

    QStringList logLines() {
        QStringList lines;
        auto* log = child<QPlainTextEdit>("Memo4");
        if (log->document()->isEmpty()) return lines;
        for (QTextBlock b = log->document()->firstBlock(); b.isValid(); b = b.next())
            lines << b.text();
        return lines;
    }

    SimulatorProcess sim;
};

TEST_F(ConsoleWindow, ConsoleButtonsAskToConnectFirst) {
    desk.answerBox(kelvane::common::AnswerNo);
    child<QPushButton>("SpeedButton10")->click();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Not Connected"));
    EXPECT_FALSE(program->f_comm().isOpen());
}

// The progress window of Build Makefile hides and the main window is activated, which applies the
// settings record's port and speed: the record follows the lists, so the port keeps the speed the
// list shows and Connect reaches the target.
TEST_F(ConsoleWindow, AfterASpeedChangeActivationKeepsTheSpeedTheListShows) {
    auto* speed = child<QComboBox>("ComboBox2");
    speed->setCurrentIndex(6);
    emit speed->activated(6);
    ide().FormActivate();
    child<QPushButton>("btnConnect")->click();
    ASSERT_TRUE(program->f_comm().isOpen());
    EXPECT_EQ(sim.pcRate(), 115200);
    EXPECT_EQ(speed->currentText(), QStringLiteral("115200"));
}

// The state line above the log follows the port, the Connect and a send: the file, how far, how
// fast and how long; the gauges then say plainly that the send went through.
TEST_F(ConsoleWindow, TheStateLineFollowsTheLinkAndTheGaugesShowTheSendFinished) {
    ide().show();
    ide().activateWindow();
    // Activation counts the user as not connected: let it come before the Connect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ide()));
    mainPages()->setCurrentWidget(siocons());
    auto* line = child<QLabel>("linkState");
    const QString port = QStringLiteral("COMM 1 (%1) · 9600 bit/s · ").arg(sim.device());
    EXPECT_EQ(line->text(), port + QStringLiteral("port closed"));
    child<QPushButton>("btnConnect")->click();
    ASSERT_TRUE(SimulatorProcess::waitUntil(
        [&] { return line->text() == port + QStringLiteral("port open · connected"); }, 3000))
        << line->text().toStdString();

    QByteArray data(20 * 1024, '\x5a');
    writeBytes(workFile("level.bin"), data);
    ide().batchList().add(QStringLiteral("dload@level.bin@80100000"));
    QStringList seen;
    QObject::connect(&program->f_comm().download(), &kelvane::link::Download::batchProgress, line,
                     [&](qint64 sent, qint64 total) {
                         if (sent > 0 && sent < total) seen << line->text();
                     });
    QMenu* bsl = child<QMenu>("bsl");
    bsl->findChild<QAction*>(QStringLiteral("SendAll1"))->trigger();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.last().startsWith(port + QStringLiteral("port open · connected · sending level.bin ")))
        << seen.last().toStdString();
    EXPECT_TRUE(seen.last().contains(QStringLiteral("/s · ")) &&
                seen.last().endsWith(QStringLiteral(" left")))
        << seen.last().toStdString();
    EXPECT_EQ(line->text(), port + QStringLiteral("port open · connected"));
    EXPECT_EQ(child<QProgressBar>("afile")->text(), QStringLiteral("100% – done"));
    EXPECT_EQ(child<QProgressBar>("cfile")->text(), QStringLiteral("100% – done"));

    program->f_comm().closecom();
    ASSERT_TRUE(SimulatorProcess::waitUntil(
        [&] { return line->text() == port + QStringLiteral("port closed"); }, 3000))
        << line->text().toStdString();
}

// Device... beside the port list: the device typed for COMM 2 goes into ports.dat (COMM 1's line
// kept), the tooltip says so, and Connect opens it.
TEST_F(ConsoleWindow, ADeviceChosenForComm2IsWrittenShownAndUsed) {
    SimulatorProcess second({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(second.started());
    auto* port = child<QComboBox>("ComboBox1");
    port->setCurrentIndex(1);
    emit port->activated(1);
    desk.inModal = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Choose Device for COMM 2"));
        dialog.findChild<QLineEdit*>(QStringLiteral("devicePath"))->setText(second.device());
        dialog.accept();
    };
    const int modals = desk.modalsShown;
    child<QPushButton>("btnPickDevice")->click();
    EXPECT_EQ(desk.modalsShown, modals + 1);
    EXPECT_EQ(readBytes(programFile(QStringLiteral("ports.dat"))),
              sim.device().toLatin1() + "\n" + second.device().toLatin1() + "\n");
    EXPECT_TRUE(port->toolTip().startsWith(QStringLiteral("COMM 2 is ") + second.device()))
        << port->toolTip().toStdString();
    child<QPushButton>("btnConnect")->click();
    ASSERT_TRUE(program->f_comm().isOpen());
    EXPECT_EQ(program->f_comm().device(), second.device());
    EXPECT_FALSE(second.take(QStringLiteral("")).isEmpty());

    // Cancelled: nothing changes.
    desk.inModal = [](QDialog& dialog) { dialog.reject(); };
    child<QPushButton>("btnPickDevice")->click();
    EXPECT_EQ(readBytes(programFile(QStringLiteral("ports.dat"))),
              sim.device().toLatin1() + "\n" + second.device().toLatin1() + "\n");
}

TEST_F(ConsoleWindow, AUserSessionWithTheTarget) {
    child<QPushButton>("btnConnect")->click();
    ASSERT_TRUE(program->f_comm().isOpen());
    ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return logLines().join('\n').contains(">>"); }));

    child<QPushButton>("SpeedButton8")->click();
    auto* dirbox = child<QListWidget>("dirbox");
    ASSERT_FALSE(dirbox->findItems(QStringLiteral("002:DATA"), Qt::MatchExactly).isEmpty());
    QListWidgetItem* data = dirbox->findItems(QStringLiteral("002:DATA"), Qt::MatchExactly).first();
    dirbox->setCurrentItem(data);
    emit dirbox->itemDoubleClicked(data);
    EXPECT_EQ(child<QLabel>("Label28")->text(), QStringLiteral("\\DATA"));
    QListWidgetItem* parent = dirbox->findItems(QStringLiteral("001:."), Qt::MatchExactly).first();
    dirbox->setCurrentItem(parent);
    emit dirbox->itemDoubleClicked(parent);
    EXPECT_EQ(child<QLabel>("Label28")->text(), QStringLiteral("\\"));

    child<QSpinBox>("SpinEdit2")->setValue(3);
    auto* play = child<QPushButton>("SpeedButton7");
    play->click();
    EXPECT_EQ(play->text(), QStringLiteral("STOP"));
    // Activation clears daplaying, and the caption follows.
    ide().FormActivate();
    EXPECT_EQ(play->text(), QStringLiteral("DA (Audio) Play"));
    child<QPushButton>("btnConnect")->click();

    child<QPushButton>("SpeedButton12")->click();
    ASSERT_TRUE(SimulatorProcess::waitUntil(
        [&] { return logLines().join('\n').contains("epc=") && logLines().last() == QStringLiteral(">>"); }));
    QTest::mouseDClick(child<QPlainTextEdit>("Memo4")->viewport(), Qt::LeftButton);
    const QByteArray saved = readBytes(workFile(QStringLiteral("psxio.txt")));
    EXPECT_TRUE(saved.endsWith(">>\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("dr\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("epc="));
    EXPECT_TRUE(desk.boxes.isEmpty());
}

// The simulator greets with its first reply; a listing asked for first is not shifted by it, nor
// by a line of dashes in the greeting (the simulator's options for the greeting are the parameter).
class ConsoleWindowGreeting : public ConsoleWindow, public ::testing::WithParamInterface<QStringList> {
protected:
    ConsoleWindowGreeting() : ConsoleWindow(GetParam()) {}
};

TEST_P(ConsoleWindowGreeting, AListingAskedForFirstStartsAtItsFirstEntry) {
    desk.answerBox(kelvane::common::AnswerYes); // connect first
    child<QPushButton>("SpeedButton8")->click();
    ASSERT_TRUE(program->f_comm().isOpen());
    auto* dirbox = child<QListWidget>("dirbox");
    QStringList shown;
    for (int i = 0; i < dirbox->count(); ++i)
        shown << dirbox->item(i)->text();
    const QStringList expected{"001:.",
                               "002:DATA",
                               "003:SOUND",
                               "004:MAIN.EXE;1      81920",
                               "005:SYSTEM.CNF;1    68",
                               QString(40, QLatin1Char('-'))};
    EXPECT_EQ(shown, expected) << logLines().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Greetings, ConsoleWindowGreeting,
                         ::testing::Values(QStringList{}, QStringList{QStringLiteral("--greet-dash")}));

} // namespace

namespace {

// Launch SIOCONS from the window while its own link is open: the window lets go of the port, and
// the command line it launches starts the console program installed beside it, which then gets
// the port (it would be busy otherwise).
TEST_F(ConsoleWindow, LaunchSioconsLetsGoOfThePortForTheConsoleProgramBesideIt) {
    child<QPushButton>("btnConnect")->click();
    ASSERT_TRUE(program->f_comm().isOpen());
    desk.answerBox();
    child<QAction>("LaunchSIOCONS1")->trigger();
    ASSERT_EQ(desk.launched.size(), 1);
    EXPECT_FALSE(program->f_comm().isOpen());

    // As the launcher runs it: under /bin/sh, with the program's folder first on the search path,
    // where an impostor "siocons" further down is not the one found.
    const QString installed = programFile(QStringLiteral("siocons"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVANE_BIN_DIR "/siocons"), installed));
    QTemporaryDir elsewhere;
    const QString impostor = QDir(elsewhere.path()).filePath(QStringLiteral("siocons"));
    writeBytes(impostor, "#!/bin/sh\nexit 42\n");
    QFile::setPermissions(impostor, QFile::ReadOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"),
               kelvane::common::launchSearchPath(
                   elsewhere.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")),
                   QFileInfo(installed).absolutePath(), desk.launched[0].workDir));
    QProcess shell;
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(desk.launched[0].workDir);
    shell.setStandardInputFile(QProcess::nullDevice());
    // Standard input is no terminal: it opens the port and ends.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), desk.launched[0].commandLine});
    ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return shell.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
}

} // namespace
