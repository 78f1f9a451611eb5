#pragma once

#include <QString>

// "Debug Information" is never on together with optimisation above "Disabled" or with
// "Strip Info": the control changed last wins, and the user is told what was switched off.
namespace kelvane::toolchain {

// The three controls the rules keep apart.
struct DebugState {
    bool debug = false; // "Debug Information"
    int opt = 0;        // position of "Optimize Options :", -1 when none is selected
    bool strip = false; // "Strip Info"

    bool operator==(const DebugState& o) const {
        return debug == o.debug && opt == o.opt && strip == o.strip;
    }
};

// What a rule leaves behind: the controls' new state and the message to show, if any.
struct Interlock {
    DebugState state;
    QString text; // empty when nothing is shown
    QString title;
};

// "Debug Information" was just changed; now holds the controls as they stand after the change.
Interlock CheckBox7Rule(const DebugState& now);
// "Optimize Options :" was just changed.
Interlock optsRule(const DebugState& now);
// "Strip Info" was just changed.
Interlock CheckBox8Rule(const DebugState& now);

} // namespace kelvane::toolchain
