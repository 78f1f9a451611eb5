/*
 * Builds the "Options" page: a grid of labelled line edits above two grouped columns of check
 * boxes. Each widget is kept in a member that the getters and setters below read and write
 * directly. The constructor creates every member, so none is null once the page exists. The
 * toggles of the debug and strip boxes are passed on as the page's own signals. That way a change
 * made through setDebug or setStrip is reported the same way as a click.
 */
#include "toolchain/OptionsPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kelvane::toolchain {

namespace {

// Label and edit go into a new row at grid->rowCount(), so rows appear in call order. The label is
// the edit's buddy, so its mnemonic moves focus to the edit. The label's object name is name
// followed by "Label".
QLineEdit* makeEdit(const QString& name, const QString& caption, const QString& text, QGridLayout* grid,
                    QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setAccessibleName(caption);
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name + QStringLiteral("Label"));
    label->setBuddy(edit);
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// The parent passed is the group box whose layout receives the box, so the group owns it.
QCheckBox* makeCheck(const QString& name, const QString& caption, QLayout* layout, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
}

} // namespace

OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);

    auto* paths = new QGridLayout;
    Edit4 =
        makeEdit(QStringLiteral("Edit4"), tr("PSX directory path"), QStringLiteral("c:\\psx"), paths, this);
    Edit5 =
        makeEdit(QStringLiteral("Edit5"), tr("GNU directory path"), QStringLiteral("c:\\gnu"), paths, this);
    Edit3 =
        makeEdit(QStringLiteral("Edit3"), tr("Batch Load Filename "), QStringLiteral("auto"), paths, this);
    // The defaults are typed into the edits here and are not read back from anywhere.
    Edit3->setToolTip(tr("Must be the same file you would launch in SIOCONS"));
    Edit1 = makeEdit(QStringLiteral("Edit1"), tr("Build address"), QStringLiteral("80140000"), paths, this);
    // No maximum length is set, so crossCompilerMaxLength() reports QLineEdit's default of 32767.
    EditCC = makeEdit(QStringLiteral("EditCC"), tr("Cross compiler (CC)"), QString(), paths, this);
    EditCC->setToolTip(tr("What Compile gives make as CC when Kelvane was started without one; empty: the "
                          "cross compiler found on the search path"));
    // Column 1 holds the edits, so they take all the spare width and the labels keep their own.
    paths->setColumnStretch(1, 1);
    column->addLayout(paths);

    auto* switches = new QHBoxLayout;
    auto* batch = new QGroupBox(tr("Batch file"), this);
    auto* batchColumn = new QVBoxLayout(batch);
    CheckBox13 = makeCheck(QStringLiteral("CheckBox13"), tr("Pause after compile"), batchColumn, batch);
    CheckBox9 = makeCheck(QStringLiteral("CheckBox9"), tr("Delete OBJ Files"), batchColumn, batch);
    auto* linker = new QGroupBox(tr("Executable"), this);
    auto* linkerColumn = new QVBoxLayout(linker);
    CheckBox5 = makeCheck(QStringLiteral("CheckBox5"), tr("Create Mapfile"), linkerColumn, linker);
    CheckBox7 = makeCheck(QStringLiteral("CheckBox7"), tr("Debug Information"), linkerColumn, linker);
    CheckBox8 = makeCheck(QStringLiteral("CheckBox8"), tr("Strip Info"), linkerColumn, linker);
    // Aligning to the top keeps the shorter group from being stretched to the taller one's height.
    // The stretch after them keeps both at the left.
    switches->addWidget(batch, 0, Qt::AlignTop);
    switches->addWidget(linker, 0, Qt::AlignTop);
    switches->addStretch();
    column->addLayout(switches);
    column->addStretch();
    // Signal-to-signal connections. QCheckBox emits toggled only when the state really changes,
    // whether by click or by setChecked, so the page's signals follow the same rule.
    connect(CheckBox7, &QCheckBox::toggled, this, &OptionsPage::debugToggled);
    connect(CheckBox8, &QCheckBox::toggled, this, &OptionsPage::stripToggled);
}

QString OptionsPage::batchLoadFile() const {
    return Edit3->text();
}

QString OptionsPage::buildAddress() const {
    return Edit1->text();
}

QString OptionsPage::crossCompiler() const {
    return EditCC->text();
}

void OptionsPage::setCrossCompiler(const QString& command) {
    EditCC->setText(command);
}

int OptionsPage::crossCompilerMaxLength() const {
    return EditCC->maxLength();
}

bool OptionsPage::pauseAfterCompile() const {
    return CheckBox13->isChecked();
}

bool OptionsPage::mapFile() const {
    return CheckBox5->isChecked();
}

bool OptionsPage::debug() const {
    return CheckBox7->isChecked();
}

// A rule calls this to turn debug off. It emits debugToggled only if the box was checked.
void OptionsPage::setDebug(bool on) {
    CheckBox7->setChecked(on);
}

bool OptionsPage::strip() const {
    return CheckBox8->isChecked();
}

// Emits stripToggled only when the state changes, as setDebug does.
void OptionsPage::setStrip(bool on) {
    CheckBox8->setChecked(on);
}

} // namespace kelvane::toolchain
