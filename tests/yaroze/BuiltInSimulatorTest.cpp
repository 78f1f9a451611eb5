#include "QtPrinters.h"
#include "ScriptedDesk.h"
#include "SimulatorProcess.h"
#include "common/Workspace.h"
#include "session/LineChoice.h"
#include "yaroze/LinkStateLine.h"
#include "yaroze/PortPickerDialog.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/SimulatorChoice.h"
#include "yaroze/SimulatorRun.h"
#include "yaroze/Tf_comm.h"
#include "yaroze/YarozePcCommands.h"
#include "yaroze/YarozePcPage.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

using kelvane::yaroze::PortPickerDialog;
using kelvane::yaroze::SIOConsPage;
using kelvane::yaroze::Tf_comm;
using kelvane::yaroze::YarozePcCommands;

namespace {

// Whether process id is gone: ended and reaped, so no zombie is left either.
bool gone(qint64 id) {
    return id > 0 && ::kill(pid_t(id), 0) != 0 && errno == ESRCH;
}

// The SIOCons page's device picker and the built-in simulated Net Yaroze it starts: the real
// yaroze-sim beside the test program, on a real pseudo-terminal. The program directory has a
// "ports.dat" of the user's own, which must never change for the simulator.
class BuiltIn : public ::testing::Test {
protected:
    // CR LF lines, a missing line end at the end: written back by anything, it would not be the same.
    const QByteArray userPorts = "/dev/ttyUSB7\r\n/dev/serial/by-id/usb-FTDI-if00\r\n/dev/ttyS1";

    void SetUp() override {
        ASSERT_TRUE(m_programDir.isValid());
        ws.setProgramDir(m_programDir.path());
        QFile file(portsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(userPorts);
        file.close();
        comm.Timer1()->setInterval(10);
        comm.bind(desk, page.transferLog());
        page.linkState()->watch(comm, [] { return false; });
        // As the main window ties them: the page shows the line, the link follows it.
        page.sendFiles()->showLine(serialLine);
        comm.follow(serialLine);
        commands = std::make_unique<YarozePcCommands>(ws, desk, &page, &comm, serialLine);
        page.sendFiles()->speedList()->setCurrentIndex(6);
        comm.setcom(0);
        comm.setSpeed(115200);
    }

    void TearDown() override {
        if (commands && commands->simulator()) {
            const qint64 id = commands->simulator()->processId();
            commands.reset();
            if (id > 0) {
                EXPECT_TRUE(gone(id)) << "the simulator outlived the page";
            }
        }
    }

    QString portsPath() const { return QDir(m_programDir.path()).filePath(QStringLiteral("ports.dat")); }
    QByteArray portsBytes() const {
        QFile file(portsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    QString logText() const { return page.transferLog()->toPlainText(); }

    // Device... on the selected COMM n: picks the row that reads text, or types text when no row does.
    void choose(const QString& text) {
        desk.inModal = [text](QDialog& d) {
            auto& picker = static_cast<PortPickerDialog&>(d);
            const QList<QListWidgetItem*> rows = picker.devices->findItems(text, Qt::MatchExactly);
            if (rows.isEmpty())
                picker.path->setText(text);
            else
                picker.devices->setCurrentItem(rows.first());
            picker.accept();
        };
        commands->pickDevice();
        desk.inModal = nullptr;
    }

    ScriptedDesk desk;
    kelvane::common::Workspace ws;
    kelvane::session::LineChoice serialLine;
    SIOConsPage page;
    Tf_comm comm;
    std::unique_ptr<YarozePcCommands> commands;

private:
    QTemporaryDir m_programDir;
};

TEST_F(BuiltIn, ThePickerOffersItAfterTheSystemsDevices) {
    QStringList rows;
    desk.inModal = [&rows](QDialog& d) {
        auto& picker = static_cast<PortPickerDialog&>(d);
        for (int i = 0; i < picker.devices->count(); ++i)
            rows << picker.devices->item(i)->text();
        picker.reject();
    };
    commands->pickDevice();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last(), QStringLiteral("Simulated Net Yaroze (built in)"));
    EXPECT_EQ(commands->simulator(), nullptr) << "offering it starts nothing";
    EXPECT_EQ(portsBytes(), userPorts);
}

// Chosen, it starts, COMM 1 reaches it for this run (real bytes both ways), the state line and the
// tooltip say so, and ports.dat keeps every byte it had.
TEST_F(BuiltIn, ChoosingItStartsItAndTheLinkTalksToIt) {
    choose(QStringLiteral("Simulated Net Yaroze (built in)"));
    ASSERT_TRUE(desk.boxes.isEmpty()) << desk.boxes.first().text.toStdString();
    ASSERT_NE(commands->simulator(), nullptr);
    ASSERT_TRUE(commands->simulator()->running());
    const QString device = commands->simulator()->device();
    EXPECT_TRUE(QFileInfo(device).isSymLink()) << device.toStdString();
    EXPECT_EQ(commands->simulatedPort(), 1);
    EXPECT_EQ(comm.device(), device);
    EXPECT_EQ(portsBytes(), userPorts);
    EXPECT_EQ(page.sendFiles()->portList()->toolTip(),
              QStringLiteral("COMM 1 is the Simulated Net Yaroze (built in) on %1, for this run only; "
                             "ports.dat is unchanged")
                  .arg(device));

    comm.openport();
    page.yarozePc()->findChild<QLineEdit*>("Edit6")->setText(QStringLiteral("dir"));
    page.yarozePc()->findChild<QPushButton*>("SpeedButton6")->click();
    EXPECT_TRUE(SimulatorProcess::waitUntil([&] { return logText().endsWith(QStringLiteral("----\n>>")); }))
        << logText().toStdString();
    EXPECT_TRUE(logText().split(QLatin1Char('\n')).contains(QStringLiteral("Directory of cdrom:\\")));
    page.linkState()->refresh();
    EXPECT_TRUE(page.linkState()->text().startsWith(
        QStringLiteral("COMM 1 (Simulated Net Yaroze (built in)) · 115200 bit/s · port open")))
        << page.linkState()->text().toStdString();
    EXPECT_EQ(portsBytes(), userPorts);
}

// Another device for that COMM n stops it: the port leaves it first, the process is reaped, its
// device goes, and the choice is written to ports.dat as any choice is.
TEST_F(BuiltIn, ChoosingAnotherDeviceStopsIt) {
    choose(QStringLiteral("Simulated Net Yaroze (built in)"));
    ASSERT_NE(commands->simulator(), nullptr);
    const qint64 id = commands->simulator()->processId();
    const QString device = commands->simulator()->device();
    ASSERT_GT(id, 0);
    comm.openport();

    desk.answerError(); // the new device is not there: the reopening says so
    choose(QStringLiteral("/dev/kelvane-no-such-adapter"));
    EXPECT_TRUE(gone(id));
    EXPECT_FALSE(QFileInfo::exists(device)) << device.toStdString();
    EXPECT_FALSE(QFileInfo(device).isSymLink());
    EXPECT_EQ(commands->simulatedPort(), 0);
    EXPECT_EQ(comm.device(), QStringLiteral("/dev/kelvane-no-such-adapter"));
    EXPECT_TRUE(portsBytes().startsWith("/dev/kelvane-no-such-adapter")) << portsBytes().toStdString();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_TRUE(desk.boxes[0].text.contains(QStringLiteral("/dev/kelvane-no-such-adapter")))
        << desk.boxes[0].text.toStdString();
    EXPECT_FALSE(desk.boxes[0].text.contains(QStringLiteral("hung up"))) << "its end is not a lost link";
}

// The window closing stops it, even with the port open on it; nothing is left running and
// ports.dat is as the user left it.
TEST_F(BuiltIn, ClosingStopsItAndLeavesNothing) {
    choose(QStringLiteral("Simulated Net Yaroze (built in)"));
    ASSERT_NE(commands->simulator(), nullptr);
    const qint64 id = commands->simulator()->processId();
    const QString device = commands->simulator()->device();
    comm.openport();
    commands->stopSimulator();
    EXPECT_TRUE(gone(id));
    EXPECT_FALSE(QFileInfo(device).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(device).absolutePath())) << "its folder goes too";
    EXPECT_FALSE(comm.isOpen());
    EXPECT_EQ(comm.device(), QStringLiteral("/dev/ttyUSB7")) << "COMM 1 is ports.dat's again";
    EXPECT_TRUE(desk.boxes.isEmpty());
    EXPECT_EQ(portsBytes(), userPorts);
}

// Chosen for another COMM n, the one simulator moves there; COMM 1 is ports.dat's device again.
TEST_F(BuiltIn, ChosenForAnotherPortItMovesThere) {
    choose(QStringLiteral("Simulated Net Yaroze (built in)"));
    ASSERT_NE(commands->simulator(), nullptr);
    const qint64 id = commands->simulator()->processId();
    page.sendFiles()->portList()->setCurrentIndex(1);
    choose(QStringLiteral("Simulated Net Yaroze (built in)"));
    EXPECT_EQ(commands->simulator()->processId(), id) << "the same simulator";
    EXPECT_EQ(commands->simulatedPort(), 2);
    EXPECT_EQ(comm.port().runDevice(1), QString());
    EXPECT_EQ(comm.port().runDevice(2), commands->simulator()->device());
    EXPECT_EQ(portsBytes(), userPorts);
}

// A simulator that dies is said, and COMM n goes back to ports.dat's device.
TEST_F(BuiltIn, ASimulatorThatEndsOnItsOwnIsSaid) {
    choose(QStringLiteral("Simulated Net Yaroze (built in)"));
    ASSERT_NE(commands->simulator(), nullptr);
    const qint64 id = commands->simulator()->processId();
    desk.answerError();
    ::kill(pid_t(id), SIGKILL);
    ASSERT_TRUE(SimulatorProcess::waitUntil([&] { return !desk.boxes.isEmpty(); }));
    EXPECT_TRUE(desk.boxes[0].text.startsWith(QStringLiteral("The Simulated Net Yaroze (built in) stopped.")))
        << desk.boxes[0].text.toStdString();
    EXPECT_EQ(commands->simulatedPort(), 0);
    EXPECT_EQ(comm.device(), QStringLiteral("/dev/ttyUSB7"));
    EXPECT_EQ(portsBytes(), userPorts);
}

} // namespace
