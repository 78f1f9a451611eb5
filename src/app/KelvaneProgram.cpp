#include "app/KelvaneProgram.h"

#include "app/TfrmAboutbox.h"
#include "app/TfrmIDE.h"
#include "common/Tfprog.h"
#include "yaroze/Tf_comm.h"

namespace kelvane::app {

KelvaneProgram::KelvaneProgram(kelvane::common::Desk& desk, const QString& programDir)
    : frmIDE(std::make_unique<TfrmIDE>(desk, programDir)), fprog(std::make_unique<kelvane::common::Tfprog>()),
      frmAboutbox(std::make_unique<TfrmAboutbox>(frmIDE.get())),
      f_comm(std::make_unique<kelvane::yaroze::Tf_comm>()) {
    frmIDE->attach(fprog.get(), frmAboutbox.get(), f_comm.get());
}

KelvaneProgram::~KelvaneProgram() {
    // The about window is a child of the main window; let the main window's deletion own it.
    (void)frmAboutbox.release();
}

} // namespace kelvane::app
