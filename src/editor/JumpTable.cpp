#include "JumpTable.h"

namespace kelvane::editor {

JumpTable::JumpTable(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_ui(controls) {}

void JumpTable::buildjumps() {}

} // namespace kelvane::editor
