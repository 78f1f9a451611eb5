/*
 * Builds the modal about dialog as one column: a title, the readme text in a read-only box,
 * credits, a check box and an OK button. The check box and m_showOnActivation stay equal both
 * ways: a toggle updates the flag through the lambda, and setShowsOnActivation sets both.
 */
#include "app/TfrmAboutbox.h"

#include "base/TextFile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvane::app {

TfrmAboutbox::TfrmAboutbox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAboutbox"));
    setWindowTitle(tr("About Kelvane"));
    setModal(true);
    resize(420, 320);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(
        tr("<b>Kelvane&nbsp;&nbsp;0.9ß</b><br>A workbench for C programs on the Net Yaroze."), this);
    column->addWidget(title);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    column->addWidget(Memo1, 1);
    auto* credits = new QLabel(tr("Written by the Kelvane developers. Thanks to every Yaroze member."), this);
    credits->setWordWrap(true);
    column->addWidget(credits);
    showOnActivation = new QCheckBox(showOnActivationCaption(), this);
    showOnActivation->setObjectName(QStringLiteral("ShowOnActivation"));
    showOnActivation->setAccessibleName(showOnActivationCaption());
    // The box starts from the member's default, true, until a caller passes the stored choice.
    showOnActivation->setChecked(m_showOnActivation);
    connect(showOnActivation, &QCheckBox::toggled, this, [this](bool on) { m_showOnActivation = on; });
    column->addWidget(showOnActivation);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    // Enter closes the window from wherever the focus is; Tab reaches the text, the box and OK.
    buttons->button(QDialogButtonBox::Ok)->setFocus();

    // A missing or unreadable readme only leaves the text empty; a named pipe is not waited on.
    QFile readme(QStringLiteral("readme"));
    if (kelvane::base::isRegularFile(readme.fileName()) && readme.open(QIODevice::ReadOnly))
        Memo1->setPlainText(kelvane::base::fromFileBytes(readme.readAll()));
}

// Static, so the caption can be had without a dialog; the same text serves as label and accessible
// name.
QString TfrmAboutbox::showOnActivationCaption() {
    return tr("Show this window when Kelvane becomes active");
}

void TfrmAboutbox::setShowsOnActivation(bool show) {
    m_showOnActivation = show;
    // setChecked emits toggled only on a change, and the lambda then assigns the same value, so
    // the two lines agree in either order.
    showOnActivation->setChecked(show);
}

} // namespace kelvane::app
