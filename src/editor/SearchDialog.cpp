/*
 * Builds the search dialog's widgets in code: a grid with the find field (and, for Replace, the
 * replace field), two option boxes and a hidden direction group, beside a column of buttons. Find
 * Next emits findNext; Replace and Replace All both emit replace after recording which was pressed
 * in m_replaceAll, which the owner reads through replaceAllPressed. The Kind given decides whether
 * the replace widgets exist; while they do not, their pointers stay null and the code that reaches
 * them checks for that.
 */
#include "editor/SearchDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelvane::editor {

SearchDialog::SearchDialog(Kind kind, QWidget* parent) : QDialog(parent) {
    // Modeless, so the text stays usable while the dialog is open.
    setModal(false);
    setWindowTitle(kind == Find ? tr("Find") : tr("Replace"));

    auto* row = new QHBoxLayout(this);
    // Like the platform's own search dialogs: one size, no maximising.
    row->setSizeConstraint(QLayout::SetFixedSize);
    auto* fields = new QGridLayout;
    // The fields' side takes any extra width, the button column none.
    row->addLayout(fields, 1);

    findEdit = new QLineEdit(this);
    findEdit->setObjectName(QStringLiteral("findEdit"));
    findEdit->setMinimumWidth(200);
    auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
    // The buddy lets the label's Alt+N mnemonic put the focus in the field.
    findLabel->setBuddy(findEdit);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(findEdit, 0, 1);
    // The next free grid row: 1 in the find dialog, 2 once the replace row is added.
    int nextRow = 1;
    if (kind == Replace) {
        replaceEdit = new QLineEdit(this);
        replaceEdit->setObjectName(QStringLiteral("replaceEdit"));
        auto* replaceLabel = new QLabel(tr("Re&place with:"), this);
        replaceLabel->setBuddy(replaceEdit);
        fields->addWidget(replaceLabel, nextRow, 0);
        fields->addWidget(replaceEdit, nextRow, 1);
        ++nextRow;
    }

    auto* options = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    wholeWord = new QCheckBox(tr("Match &whole word only"), this);
    wholeWord->setObjectName(QStringLiteral("wholeWord"));
    matchCase = new QCheckBox(tr("Match &case"), this);
    matchCase->setObjectName(QStringLiteral("matchCase"));
    checks->addWidget(wholeWord);
    checks->addWidget(matchCase);
    options->addLayout(checks);
    direction = new QGroupBox(tr("Direction"), this);
    direction->setObjectName(QStringLiteral("direction"));
    auto* directionLayout = new QHBoxLayout(direction);
    up = new QRadioButton(tr("&Up"), direction);
    up->setObjectName(QStringLiteral("up"));
    down = new QRadioButton(tr("&Down"), direction);
    down->setObjectName(QStringLiteral("down"));
    // Down is checked to match the search, which only goes downward.
    down->setChecked(true);
    directionLayout->addWidget(up);
    directionLayout->addWidget(down);
    direction->setEnabled(false);
    direction->setVisible(false);
    options->addWidget(direction);
    options->addStretch(1);
    // The options row spans both grid columns, under the label and the field.
    fields->addLayout(options, nextRow, 0, 1, 2);
    // An empty stretching row below the options takes spare height, keeping the rows above packed
    // at the top.
    fields->setRowStretch(nextRow + 1, 1);

    auto* buttons = new QVBoxLayout;
    row->addLayout(buttons);
    findNextButton = new QPushButton(tr("&Find Next"), this);
    findNextButton->setObjectName(QStringLiteral("findNextButton"));
    // As the default button, Enter in a field presses Find Next.
    findNextButton->setDefault(true);
    buttons->addWidget(findNextButton);
    // A signal-to-signal connection: a click re-emits as the dialog's findNext.
    connect(findNextButton, &QPushButton::clicked, this, &SearchDialog::findNext);
    if (kind == Replace) {
        replaceButton = new QPushButton(tr("&Replace"), this);
        replaceButton->setObjectName(QStringLiteral("replaceButton"));
        replaceAllButton = new QPushButton(tr("Replace &All"), this);
        replaceAllButton->setObjectName(QStringLiteral("replaceAllButton"));
        buttons->addWidget(replaceButton);
        buttons->addWidget(replaceAllButton);
        connect(replaceButton, &QPushButton::clicked, this, [this] {
            // The flag is set before the emit, so slots connected to replace read the button just
            // pressed.
            m_replaceAll = false;
            emit replace();
        });
        connect(replaceAllButton, &QPushButton::clicked, this, [this] {
            m_replaceAll = true;
            emit replace();
        });
    }
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    // Rejecting a modeless dialog hides it; the object and its field texts remain.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // As the platform's own dialogs do: nothing to search for, nothing to press.
    const auto enableButtons = [this] {
        const bool any = !findEdit->text().isEmpty();
        // In the find dialog the two replace pointers are null and skipped.
        for (QPushButton* button : {findNextButton, replaceButton, replaceAllButton})
            if (button) button->setEnabled(any);
    };
    connect(findEdit, &QLineEdit::textChanged, this, enableButtons);
    // Run once at construction so the buttons start disabled while the find field is empty.
    enableButtons();
}

QString SearchDialog::findText() const {
    return findEdit->text();
}

void SearchDialog::setFindText(const QString& text) {
    findEdit->setText(text);
}

QString SearchDialog::replaceText() const {
    return replaceEdit ? replaceEdit->text() : QString();
}

} // namespace kelvane::editor
