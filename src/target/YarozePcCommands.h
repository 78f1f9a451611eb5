#pragma once

#include "Desk.h"
#include "Workspace.h"

#include <QObject>

namespace kelvane::target {
class Tf_comm;

class SIOConsPage;

// The "Yaroze/PC" page's link commands: Set Baud on Yaroze and Send Command. It also ties the link
// to the workspace (program directory, transfer buffer), shows each COMM port's device in the port
// list's tooltips and lets the user choose it, and shows the link's failures that no command met.
class YarozePcCommands : public QObject {
    Q_OBJECT
public:
    YarozePcCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, SIOConsPage* page,
                     kelvane::target::Tf_comm* comm, QObject* parent = nullptr);

    // Changes the monitor's speed and then the PC's to the entry of ComboBox3. A closed port is
    // opened first, so that the monitor hears the change.
    void SpeedButton5Click();
    // Sends the text of Edit6 and a carriage return; nothing is awaited.
    void SpeedButton6Click();

    // Reads "ports.dat" again and puts each port's device in the port list's tooltips.
    void showPortDevices();
    // "Device...": the user chooses which device the selected COMM n is; the choice is written to
    // "ports.dat" and an open port on that COMM n opens again on it at once.
    void pickDevice();

private:
    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    SIOConsPage* m_page;
    kelvane::target::Tf_comm* m_comm;
};

} // namespace kelvane::target
