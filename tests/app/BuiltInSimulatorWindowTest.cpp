#include "ProgramFixture.h"

#include "toolchain/BuildCommands.h"
#include "yaroze/PortPickerDialog.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/SimulatorRun.h"
#include "yaroze/Tf_comm.h"
#include "yaroze/YarozePcCommands.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cerrno>
#include <csignal>

namespace {

class BuiltInSimulatorWindow : public ProgramFixture {};

// The whole road in the window: Device... starts the simulator beside the program, Launch SIOCONS
// names its device, and closing Kelvane stops it with nothing left running and ports.dat as it was.
TEST_F(BuiltInSimulatorWindow, ChosenInThePickerItRunsUntilKelvaneCloses) {
    const QByteArray userPorts = "/dev/ttyUSB3\n";
    writeBytes(programFile("ports.dat"), userPorts);
    start();
    program->f_comm().setcom(0); // as the main window's activation does
    desk.inModal = [](QDialog& d) {
        auto& picker = static_cast<kelvane::yaroze::PortPickerDialog&>(d);
        const auto rows =
            picker.devices->findItems(QStringLiteral("Simulated Net Yaroze (built in)"), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        picker.devices->setCurrentItem(rows.first());
        picker.accept();
    };
    child<QPushButton>("btnPickDevice")->click();
    desk.inModal = nullptr;
    ASSERT_TRUE(desk.boxes.isEmpty()) << desk.boxes.first().text.toStdString();
    kelvane::yaroze::SimulatorRun* sim = yarozePc()->simulator();
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(sim->running());
    const qint64 id = sim->processId();
    const QString device = sim->device();
    EXPECT_EQ(program->f_comm().device(), device);

    desk.answerBox(); // "Remember to quit SIOCONS ..."
    buildCommands()->LaunchSIOCONS1Click();
    ASSERT_EQ(desk.launched.size(), 1);
    EXPECT_EQ(desk.launched[0].commandLine,
              QStringLiteral("siocons --wait-on-error --device %1 -B9600").arg(device));

    program->f_comm().openport();
    EXPECT_TRUE(ide().close());
    EXPECT_TRUE(::kill(pid_t(id), 0) != 0 && errno == ESRCH) << "the simulator is still running";
    EXPECT_FALSE(QFileInfo(device).isSymLink());
    EXPECT_EQ(readBytes(programFile("ports.dat")), userPorts);
    EXPECT_EQ(desk.boxes.size(), 1) << desk.boxes.last().text.toStdString();
}

} // namespace
