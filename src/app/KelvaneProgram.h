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

    TfrmIDE& frmIDE() const { return *m_frmIDE; }
    kelvane::common::Tfprog& fprog() const { return *m_fprog; }
    kelvane::yaroze::Tf_comm& f_comm() const { return *m_comm; }

private:
    std::unique_ptr<TfrmIDE> m_frmIDE;
    std::unique_ptr<kelvane::common::Tfprog> m_fprog;
    std::unique_ptr<TfrmAboutbox> m_about;
    std::unique_ptr<kelvane::yaroze::Tf_comm> m_comm;
};

} // namespace kelvane::app
