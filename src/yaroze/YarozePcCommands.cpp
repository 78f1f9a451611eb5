/*
 * Carries out the Yaroze/PC page's link commands (Set Baud, Send Command, Break) and manages which
 * device each COMM port stands for, the built-in simulator included. The constructor wires the
 * page's signals, a Ctrl+Break shortcut, the state line's device text and the port tooltips. Each
 * command first calls refuseDuringTransfer and reports a PortError through the desk. A device
 * choice goes from pickDevice to useDevice, which either writes "ports.dat" or starts the
 * simulator and sets it as the run device of that COMM n. m_simulator and m_simulatedPort hold the
 * single simulator and its COMM n; dropSimulator and the simulator's own end both set the port
 * back to 0.
 */
#include "yaroze/YarozePcCommands.h"

#include "base/LineSettings.h"
#include "base/TextFile.h"
#include "link/PortChoices.h"
#include "link/PortMap.h"
#include "session/LineChoice.h"
#include "yaroze/LinkStateLine.h"
#include "yaroze/PortPickerDialog.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/SendFilesPage.h"
#include "yaroze/SimulatorChoice.h"
#include "yaroze/SimulatorRun.h"
#include "yaroze/Tf_comm.h"
#include "yaroze/YarozePcPage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QShortcut>

#include <utility>

namespace kelvane::yaroze {

using kelvane::link::PortError;
using kelvane::link::PortMap;

YarozePcCommands::YarozePcCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk,
                                   SIOConsPage* page, kelvane::yaroze::Tf_comm* comm,
                                   kelvane::session::LineChoice& line, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_page(page), m_comm(comm), m_line(line) {
    // Set before any command runs, so the link works in the workspace's program directory.
    m_comm->setProgramDir(m_ws.programDir());
    connect(m_page->yarozePc(), &YarozePcPage::setTargetSpeedChosen, this,
            &YarozePcCommands::SpeedButton5Click);
    connect(m_page->yarozePc(), &YarozePcPage::sendCommandChosen, this, &YarozePcCommands::SpeedButton6Click);
    // The tooltips are rebuilt whenever the chosen port changes.
    connect(&m_line, &kelvane::session::LineChoice::portChanged, this, &YarozePcCommands::showPortDevices);
    connect(m_page->sendFiles(), &SendFilesPage::pickDeviceChosen, this, &YarozePcCommands::pickDevice);
    connect(m_page->yarozePc(), &YarozePcPage::breakChosen, this, &YarozePcCommands::btnBreakClick);
    // Ctrl+Break (the PC's own break key) wherever the SIOCons page has the focus: a program that
    // loops is stopped without going to the Yaroze/PC page.
    auto* breakKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Pause), m_page);
    // Fires only while the focus is on the SIOCons page or one of its children.
    breakKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(breakKey, &QShortcut::activated, this, &YarozePcCommands::btnBreakClick);
    // When the device in use is the simulator's, the state line names the built-in simulator
    // instead of its device path; an empty device never matches.
    m_page->linkState()->setDeviceText([this](const QString& device) {
        return m_simulator && !device.isEmpty() && device == m_simulator->device() ? builtInSimulatorName()
                                                                                   : device;
    });
    // Gives the tooltips their contents from the start.
    showPortDevices();
}

void YarozePcCommands::SpeedButton5Click() {
    const int speed = m_page->yarozePc()->targetSpeed();
    try {
        // Throws during a transfer; the catch below shows it and nothing is sent.
        m_comm->refuseDuringTransfer();
        // The PC's port follows the line, the lists with it.
        m_comm->changeTargetSpeed(speed, [this](int chosen) { m_line.setSpeed(chosen); });
    } catch (const PortError& e) {
        m_desk.showError(e.message());
    }
}

void YarozePcCommands::SpeedButton6Click() {
    try {
        m_comm->refuseDuringTransfer();
        m_comm->clearRx();
        m_comm->sendmsg(m_page->yarozePc()->command() + QLatin1Char('\r'));
    } catch (const PortError& e) {
        m_desk.showError(e.message());
    }
}

void YarozePcCommands::btnBreakClick() {
    try {
        m_comm->refuseDuringTransfer();
        // A closed port is opened first; an open one is used as it is.
        if (!m_comm->isOpen()) m_comm->openport();
        m_comm->sendBreak();
    } catch (const PortError& e) {
        m_desk.showError(e.message());
    }
}

void YarozePcCommands::showPortDevices() {
    // Loaded afresh each time, so a choice just written by writePortChoice is shown.
    const PortMap ports = PortMap::load(m_ws.programDir());
    const auto describe = [this, &ports](int comPort) {
        const QString device = ports.device(comPort);
        const QFileInfo info(device);
        // Each tooltip combines the simulator's run device (if any), the "ports.dat" device,
        // whether that device came from the file, and the link's target when the device is a
        // symbolic link.
        return portDeviceText(comPort, m_comm->port().runDevice(comPort), device, ports.fromFile(comPort),
                              info.isSymLink() ? info.symLinkTarget() : QString());
    };
    QStringList tips;
    // COMM numbers run from 1 to PortMap::Count, one tooltip each, in list order.
    for (int comPort = 1; comPort <= PortMap::Count; ++comPort)
        tips << describe(comPort);
    m_page->sendFiles()->showPortTips(tips);
}

QString YarozePcCommands::currentChoice(int comPort) const {
    // A COMM n with a run device is the simulator's, so the picker shows the simulator as current.
    if (!m_comm->port().runDevice(comPort).isEmpty()) return builtInSimulatorName();
    return PortMap::load(m_ws.programDir()).device(comPort);
}

void YarozePcCommands::pickDevice() {
    // The line's port is a 0-based index: index 0 is COMM 1. A value outside 1..Count leaves the
    // picker unopened.
    const int comPort = m_line.port() + 1;
    if (comPort < 1 || comPort > PortMap::Count) return;
    try {
        // The port may open again on the new device: not in the middle of a transfer.
        m_comm->refuseDuringTransfer();
    } catch (const PortError& e) {
        m_desk.showError(e.message());
        return;
    }
    const QString current = currentChoice(comPort);
    PortPickerDialog dialog(
        comPort, current,
        [] {
            return kelvane::link::portChoices(kelvane::link::systemSerialDevices(),
                                              kelvane::link::serialByIdLinks());
        },
        m_page->window());
    // Offered only when there is one to start.
    if (m_simulator || !findSimulator(QCoreApplication::applicationDirPath()).isEmpty())
        dialog.offer(builtInSimulatorChoice());
    m_desk.showModal(dialog);
    const QString chosen = dialog.device();
    // Cancel, an empty choice or the current device again changes nothing.
    if (dialog.result() != QDialog::Accepted || chosen.isEmpty() || chosen == current) return;
    useDevice(comPort, chosen);
}

void YarozePcCommands::useDevice(int comPort, const QString& chosen) {
    // The COMM n the simulator stood for before this choice; 0 when none.
    const int before = m_simulatedPort;
    if (isBuiltInSimulator(chosen)) {
        // The simulator already stands for this COMM n: nothing to do.
        if (before == comPort) return;
        // A failed start has already shown its error; no mapping has changed.
        if (!startSimulator()) return;
        // One simulator: chosen for another COMM n, it moves there.
        if (before) m_comm->setRunDevice(before, QString());
        m_comm->setRunDevice(comPort, m_simulator->device());
        m_simulatedPort = comPort;
    } else {
        try {
            // A failed write is shown and nothing else changes, so the view and the file still
            // agree.
            kelvane::link::writePortChoice(m_ws.programDir(), comPort, chosen);
        } catch (const kelvane::base::IoError& e) {
            m_desk.showError(e.message());
            return;
        }
        // When this COMM n was the simulator's, it is released; m_simulatedPort becomes 0, so the
        // simulator is stopped below.
        if (before == comPort) {
            m_comm->setRunDevice(comPort, QString());
            m_simulatedPort = 0;
        }
    }
    showPortDevices();
    // An open port on a changed COMM n opens again on its new device, before the old one goes.
    const int open = m_comm->comPort();
    // setcom takes a 0-based index, hence open - 1. Example: the simulator moves from COMM 2 to
    // COMM 3 while COMM 2 is open; before is 2 and m_simulatedPort is 3, so COMM 2 opens again on
    // its "ports.dat" device.
    if (open == comPort || (open == before && before != m_simulatedPort)) m_comm->setcom(open - 1);
    // Stopped only when it stood for a port before and now stands for none; a move from one COMM n
    // to another keeps it running.
    if (before && !m_simulatedPort) dropSimulator();
    m_page->linkState()->refresh();
}

bool YarozePcCommands::startSimulator() {
    if (!m_simulator) {
        // Created once, owned by this object and reused by later starts.
        m_simulator = new SimulatorRun(findSimulator(QCoreApplication::applicationDirPath()), this);
        connect(m_simulator, &SimulatorRun::endedOnItsOwn, this, [this] {
            // std::exchange reads the port and zeroes it in one step; 0 means the simulator was
            // not standing for any port.
            const int comPort = std::exchange(m_simulatedPort, 0);
            if (comPort) m_comm->setRunDevice(comPort, QString());
            showPortDevices();
            m_page->linkState()->refresh();
            // The message names the stopped simulator, its reason and the COMM n that went back to
            // "ports.dat".
            m_desk.showError(tr("The %1 stopped. %2\nCOMM %3 is the device of ports.dat again; choose the "
                                "simulator with Device... to start it again.")
                                 .arg(builtInSimulatorName(), m_simulator->why())
                                 .arg(comPort));
        });
    }
    // It starts at the PC's speed, so that the two ends agree at once.
    if (m_simulator->start(m_comm->baudRate())) return true;
    m_desk.showError(tr("The %1 could not start.\n%2").arg(builtInSimulatorName(), m_simulator->why()));
    return false;
}

void YarozePcCommands::dropSimulator() {
    if (!m_simulator) return;
    // Its port closes before it goes, so that its end is not taken for a lost link.
    if (m_comm->isOpen() && m_comm->deviceInUse() == m_simulator->device()) m_comm->closeNow();
    // The COMM n is zeroed before its run device is cleared, so it can be released only once.
    if (m_simulatedPort) m_comm->setRunDevice(std::exchange(m_simulatedPort, 0), QString());
    m_simulator->stop();
}

void YarozePcCommands::stopSimulator() {
    // The same as dropSimulator, kept public for the closing window.
    dropSimulator();
}

} // namespace kelvane::yaroze
