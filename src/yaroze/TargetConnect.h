#pragma once

#include "common/Workspace.h"
#include "yaroze/TargetControls.h"

namespace kelvane::yaroze {

// Connect, as the console command and the send's "Not Connected" box both do it: the port opened
// with the transfer log, a lone CR sent, the window marked connected and the state line redrawn.
// A port that cannot be opened throws the link's PortError and leaves the window not connected.
void connectTarget(kelvane::common::Workspace& ws, const TargetControls& ui);

} // namespace kelvane::yaroze
