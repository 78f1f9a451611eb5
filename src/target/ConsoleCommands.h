#pragma once

#include "Desk.h"
#include "Workspace.h"

#include <QObject>
#include <functional>

class QMainWindow;

namespace kelvane::link {
class Tf_comm;
}

namespace kelvane::target {

class SIOConsPage;

// The console commands (SpeedButton8Click by the sender's Tag), the transfer log's double click,
// and the "Yaroze Dir" directory browser.
class ConsoleCommands : public QObject {
    Q_OBJECT
public:
    struct Controls {
        SIOConsPage* page;
        kelvane::link::Tf_comm* comm;
        QMainWindow* window;
        // Makes dir the working directory, exactly as choosing it on the "Working Dir" page does.
        std::function<void(const QString&)> setWorkingDirectory;
    };

    ConsoleCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
         QObject* parent = nullptr);

private:
    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
};

} // namespace kelvane::target
