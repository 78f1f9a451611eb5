#pragma once

#include "common/Desk.h"
#include "common/Workspace.h"

#include <QObject>

namespace kelvane::session {
class LineChoice;
}

namespace kelvane::yaroze {
class Tf_comm;

class SIOConsPage;
class SimulatorRun;

// The "Yaroze/PC" page's link commands: Set Baud on Yaroze, Send Command and Break. It also ties the
// link to the workspace (program directory, transfer buffer), shows each COMM port's device in the
// port list's tooltips and lets the user choose it, the built-in simulated Net Yaroze too, and shows
// the link's failures that no command met.
class YarozePcCommands : public QObject {
    Q_OBJECT
public:
    // line is the serial line the window has chosen: Set Baud changes its speed, and the port
    // tooltips follow its port.
    YarozePcCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, SIOConsPage* page,
                     kelvane::yaroze::Tf_comm* comm, kelvane::session::LineChoice& line,
                     QObject* parent = nullptr);

    // Changes the monitor's speed and then the line's (which the PC's port follows) to the entry of
    // ComboBox3. A closed port is
    // opened first, so that the monitor hears the change.
    void SpeedButton5Click();
    // Sends the text of Edit6 and a carriage return; nothing is awaited.
    void SpeedButton6Click();
    // "Break": sends the break byte (Ctrl+C), which stops the running program; the monitor answers
    // with a line and its prompt. A closed port is opened first. Refused while a transfer runs.
    void btnBreakClick();

    // Reads "ports.dat" again and puts each port's device in the port list's tooltips.
    void showPortDevices();
    // "Device...": the user chooses which device the selected COMM n is; the choice is written to
    // "ports.dat" and an open port on that COMM n opens again on it at once. The built-in simulator
    // is started instead and stands for COMM n in this run only; "ports.dat" stays as it is, and
    // the simulator stops when another device is chosen for that COMM n.
    void pickDevice();
    // Stops the built-in simulator (its port closed first), for a window that is closing.
    void stopSimulator();
    // The built-in simulator, when one was started.
    SimulatorRun* simulator() const { return m_simulator; }
    // The COMM n the built-in simulator stands for; 0 for none.
    int simulatedPort() const { return m_simulatedPort; }

private:
    // COMM n is now chosen, written to ports.dat unless it is the built-in simulator.
    void useDevice(int comPort, const QString& chosen);
    bool startSimulator();
    // COMM n goes back to its ports.dat device; the simulator is stopped.
    void dropSimulator();
    // COMM n's device as the picker offers it as the current one.
    QString currentChoice(int comPort) const;

    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    SIOConsPage* m_page;
    kelvane::yaroze::Tf_comm* m_comm;
    kelvane::session::LineChoice& m_line;
    SimulatorRun* m_simulator = nullptr;
    int m_simulatedPort = 0;
};

} // namespace kelvane::yaroze
