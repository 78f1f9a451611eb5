/*
 * Three rules, one for each control just changed, take the controls' state after the change and
 * return it with any conflicting control switched off, plus a title and text to show. When nothing
 * conflicts, the state comes back unchanged with empty text and title. Switching debug on clears
 * both optimisation and strip in one message.
 */
#include "toolchain/DebugInterlocks.h"

namespace kelvane::toolchain {

Interlock CheckBox7Rule(const DebugState& now) {
    Interlock result{now, {}, {}};
    if (!now.debug) return result;
    QString disabled;
    // An opt of -1 (none selected) or 0 counts as off. For example, debug with opt 2 and strip on
    // gives opt 0, strip off and the text "The following have been disabled:~~Optimize~Strip".
    if (now.opt > 0) {
        disabled += QStringLiteral("~Optimize");
        result.state.opt = 0;
    }
    if (now.strip) {
        disabled += QStringLiteral("~Strip");
        result.state.strip = false;
    }
    if (!disabled.isEmpty()) {
        result.text = QStringLiteral("The following have been disabled:~") + disabled;
        result.title = QStringLiteral("Not Available w/debug");
    }
    return result;
}

Interlock optsRule(const DebugState& now) {
    Interlock result{now, {}, {}};
    if (now.opt > 0 && now.debug) {
        result.state.debug = false;
        result.text = QStringLiteral("Debug mode disable when optimize code is active");
        result.title = QStringLiteral("Debug Off");
    }
    return result;
}

Interlock CheckBox8Rule(const DebugState& now) {
    Interlock result{now, {}, {}};
    if (now.strip && now.debug) {
        result.state.debug = false;
        result.text = QStringLiteral("Debug mode disable when strip code is active");
        result.title = QStringLiteral("Debug Off");
    }
    return result;
}

} // namespace kelvane::toolchain
