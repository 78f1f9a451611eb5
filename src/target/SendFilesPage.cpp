#include "SendFilesPage.h"

#include "SpeedList.h"

#include <QComboBox>
#include <QFormLayout>

namespace kelvane::target {

SendFilesPage::SendFilesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet8"));
    auto* form = new QFormLayout(this);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({tr("COMM 1"), tr("COMM 2"), tr("COMM 3"), tr("COMM 4")});
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(speedTexts());
    form->addRow(tr("Comm Port"), ComboBox1);
    form->addRow(tr("Baud Rate"), ComboBox2);
}

} // namespace kelvane::target
