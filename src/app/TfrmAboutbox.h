#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;

namespace kelvane::app {

// The about window "frmAboutbox": credits, the text of the file "readme" in the current directory,
// and whether it shows each time the main window becomes active.
class TfrmAboutbox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutbox(QWidget* parent = nullptr);

    // Whether activation shows this window; the check box shows the choice and changes it.
    bool showsOnActivation() const { return m_showOnActivation; }
    void setShowsOnActivation(bool show);

    static QString showOnActivationCaption();

private:
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* showOnActivation = nullptr;
    bool m_showOnActivation = true;
};

} // namespace kelvane::app
