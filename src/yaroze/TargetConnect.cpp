/*
 * Opens the port, wakes the target with a lone CR, marks the workspace connected, then redraws the
 * link's state line.
 */
#include "yaroze/TargetConnect.h"

#include "yaroze/LinkStateLine.h"
#include "yaroze/SIOConsPage.h"
#include "yaroze/Tf_comm.h"

namespace kelvane::yaroze {

void connectTarget(kelvane::common::Workspace& ws, const TargetControls& ui) {
    // A throw here skips every later step, so the connected mark is never set.
    ui.comm->openport();
    ui.comm->sendmsg(QStringLiteral("\r"));
    ws.setConnected(true);
    ui.page->linkState()->refresh();
}

} // namespace kelvane::yaroze
