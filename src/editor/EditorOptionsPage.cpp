#include "EditorOptionsPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kelvane::editor {

namespace {
QLabel* makeLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}
} // namespace

EditorOptionsPage::EditorOptionsPage(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);

    SpeedButton1 = new QPushButton(tr("Background Color"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(tr("Font Color"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3 = new QPushButton(tr("Font Selected"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));

    Label3 = makeLabel(QStringLiteral("Label3"), QString(), this);
    Label3->setFixedSize(40, 22);
    Label3->setFrameShape(QFrame::Box);
    Label4 = makeLabel(QStringLiteral("Label4"), tr("Sample"), this);
    Label4->setFrameShape(QFrame::Box);
    Label4->setAlignment(Qt::AlignCenter);
    Label7 = makeLabel(QStringLiteral("Label7"), QStringLiteral("Arial"), this);
    Label12 = makeLabel(QStringLiteral("Label12"), tr("Demo Text"), this);
    Label12->setFrameShape(QFrame::Box);
    Label12->setAlignment(Qt::AlignCenter);
    Label12->setMinimumHeight(60);

    grid->addWidget(SpeedButton1, 0, 0);
    grid->addWidget(Label3, 0, 1);
    grid->addWidget(SpeedButton2, 1, 0);
    grid->addWidget(Label4, 1, 1);
    grid->addWidget(SpeedButton3, 2, 0);
    grid->addWidget(Label7, 2, 1);
    grid->addWidget(Label12, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);

    for (QLabel* label : {Label3, Label4, Label12})
        label->setAutoFillBackground(true);
    setLabelColors(Label3, Qt::black, Qt::white);
    setLabelColors(Label4, Qt::black, Qt::white);
    setLabelColors(Label12, Qt::black, Qt::white);
}

void EditorOptionsPage::setLabelColors(QLabel* label, const QColor& background, const QColor& text) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::WindowText, text);
    label->setPalette(pal);
}

QColor EditorOptionsPage::labelBackground(const QLabel* label) {
    return label->palette().color(QPalette::Window);
}

QColor EditorOptionsPage::labelTextColor(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace kelvane::editor
