/*
 * Builds the compiler warnings and optimisation page from three check boxes in a group box and a
 * four-choice radio group, set side by side at the top left. The getters read the widgets
 * directly, so they give whatever the user last set. setOptLevel is the only setter. A click on
 * the radio group is passed on as optLevelClicked.
 */
#include "toolchain/WarningsPage.h"

#include "common/RadioGroup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kelvane::toolchain {

WarningsPage::WarningsPage(QWidget* parent) : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;

    auto* warnings = new QGroupBox(tr("Warnings"), this);
    auto* column = new QVBoxLayout(warnings);
    // Each box is parented to the group box and given an object name, so findChild can reach it by
    // that name.
    auto makeCheck = [&](const QString& name, const QString& caption) {
        auto* box = new QCheckBox(caption, warnings);
        box->setObjectName(name);
        column->addWidget(box);
        return box;
    };
    CheckBox10 = makeCheck(QStringLiteral("CheckBox10"), tr("Set high warning level"));
    // The doubled ampersand shows a literal "&"; a single one would mark a shortcut key.
    CheckBox11 = makeCheck(QStringLiteral("CheckBox11"), tr("Traditional C && ANSI C"));
    CheckBox12 = makeCheck(QStringLiteral("CheckBox12"), tr("Nested Comment Blocks"));

    opts = new kelvane::common::RadioGroup(
        tr("Optimize Options :"), {tr("Disabled"), tr("Level 1"), tr("Level 2"), tr("Level 3")}, this);
    opts->setObjectName(QStringLiteral("opts"));
    // The page starts at index 0, "Disabled".
    opts->setItemIndex(0);

    row->addWidget(warnings, 0, Qt::AlignTop);
    row->addWidget(opts, 0, Qt::AlignTop);
    // The stretch keeps both groups at their natural width on the left.
    row->addStretch();
    page->addLayout(row);
    page->addStretch();
    connect(opts, &kelvane::common::RadioGroup::clicked, this, &WarningsPage::optLevelClicked);
}

bool WarningsPage::highWarnings() const {
    return CheckBox10->isChecked();
}

bool WarningsPage::traditional() const {
    return CheckBox11->isChecked();
}

bool WarningsPage::nestedComments() const {
    return CheckBox12->isChecked();
}

int WarningsPage::optLevel() const {
    return opts->itemIndex();
}

void WarningsPage::setOptLevel(int level) {
    opts->setItemIndex(level);
}

} // namespace kelvane::toolchain
