#include "app/KelvaneProgram.h"

#include "app/TfrmAboutbox.h"
#include "app/TfrmIDE.h"
#include "common/Tfprog.h"
#include "yaroze/Tf_comm.h"

namespace kelvane::app {

KelvaneProgram::KelvaneProgram(kelvane::common::Desk& desk, const QString& programDir)
    : m_frmIDE(std::make_unique<TfrmIDE>(desk, programDir)),
      m_fprog(std::make_unique<kelvane::common::Tfprog>()),
      m_about(std::make_unique<TfrmAboutbox>(m_frmIDE.get())),
      m_comm(std::make_unique<kelvane::yaroze::Tf_comm>()) {
    m_frmIDE->attach(m_fprog.get(), m_about.get(), m_comm.get());
}

KelvaneProgram::~KelvaneProgram() {
    // The about window is a child of the main window; let the main window's deletion own it.
    (void)m_about.release();
}

} // namespace kelvane::app
