#include "WarningsPage.h"

#include "RadioGroup.h"

#include <QHBoxLayout>

namespace kelvane::build {

WarningsPage::WarningsPage(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    opts = new kelvane::common::RadioGroup(tr("Optimize Options :"),
                                           {tr("Disabled"), tr("Level 1"), tr("Level 2"), tr("Level 3")}, this);
    opts->setObjectName(QStringLiteral("opts"));
    row->addWidget(opts);
    row->addStretch();
}

} // namespace kelvane::build
