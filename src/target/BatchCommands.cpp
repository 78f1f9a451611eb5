#include "BatchCommands.h"

namespace kelvane::target {

BatchCommands::BatchCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
                  QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_ui(controls) {}

} // namespace kelvane::target
