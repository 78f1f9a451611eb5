#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace kelvane::app {

// The about window "frmAboutbox": credits and the text of the file "readme" in the current directory.
class TfrmAboutbox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutbox(QWidget* parent = nullptr);

private:
    QPlainTextEdit* Memo1 = nullptr;
};

} // namespace kelvane::app
