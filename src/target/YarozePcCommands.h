#pragma once

#include "Desk.h"
#include "Workspace.h"

#include <QObject>

namespace kelvane::link {
class Tf_comm;
}

namespace kelvane::target {

class SIOConsPage;

// The "Yaroze/PC" page's link commands: Set Baud on Yaroze and Send Command.
class YarozePcCommands : public QObject {
    Q_OBJECT
public:
    YarozePcCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, SIOConsPage* page,
                     kelvane::link::Tf_comm* comm, QObject* parent = nullptr);

private:
    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    SIOConsPage* m_page;
    kelvane::link::Tf_comm* m_comm;
};

} // namespace kelvane::target
