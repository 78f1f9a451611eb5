#pragma once

#include "common/Desk.h"

#include <QString>
#include <memory>

namespace kelvane::yaroze {
class Tf_comm;
}
namespace kelvane::common {
class Tfprog;
}

namespace kelvane::app {

class TfrmIDE;
class TfrmAboutbox;

// The program's windows, created in their fixed order: the main window (which loads the settings),
// the progress window, the about window and the hidden link object.
class KelvaneProgram {
public:
    KelvaneProgram(kelvane::common::Desk& desk, const QString& programDir);
    ~KelvaneProgram();

    std::unique_ptr<TfrmIDE> frmIDE;
    std::unique_ptr<kelvane::common::Tfprog> fprog;
    std::unique_ptr<TfrmAboutbox> frmAboutbox;
    std::unique_ptr<kelvane::yaroze::Tf_comm> f_comm;
};

} // namespace kelvane::app
