#include "YarozePcCommands.h"

namespace kelvane::target {

YarozePcCommands::YarozePcCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, SIOConsPage* page,
                                   kelvane::link::Tf_comm* comm, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_page(page), m_comm(comm) {}

} // namespace kelvane::target
