#pragma once

// The icon kinds of a message, one list for every floor: the message box (the Desk's showmsg)
// shows them, and the link core's notices name the one their box is to show. Any other value
// shows no icon.
namespace kelvane::base {

enum MsgIcon { IconStop = 1, IconQuestion, IconExclamation, IconInformation };

} // namespace kelvane::base
