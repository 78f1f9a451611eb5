#include "YarozePcPage.h"

#include "SpeedList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kelvane::target {

YarozePcPage::YarozePcPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet9"));
    auto* grid = new QGridLayout(this);
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->addItems(speedTexts());
    SpeedButton5 = new QPushButton(tr("Set Baud on Yaroze"), this);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    Edit6 = new QLineEdit(this);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    Edit6->setMinimumWidth(200);
    SpeedButton6 = new QPushButton(tr("Send Command"), this);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 2000);
    SpinEdit1->setSingleStep(10);
    SpinEdit1->setValue(100);
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(tr("Yaroze Baud Rate"), ComboBox3), 0, 0);
    grid->addWidget(ComboBox3, 0, 1);
    grid->addWidget(SpeedButton5, 0, 2);
    grid->addWidget(label(tr("Monitor Command"), Edit6), 1, 0);
    grid->addWidget(Edit6, 1, 1);
    grid->addWidget(SpeedButton6, 1, 2);
    grid->addWidget(label(tr("Comm Timer Sync"), SpinEdit1), 2, 0);
    grid->addWidget(SpinEdit1, 2, 1, Qt::AlignLeft);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
}

} // namespace kelvane::target
