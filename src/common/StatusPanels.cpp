#include "common/StatusPanels.h"

#include <QLabel>

namespace kelvane::common {

namespace {
struct PanelLook {
    int width;
    Qt::Alignment align;
};
constexpr PanelLook kPanels[StatusPanels::Count] = {{50, Qt::AlignCenter},
                                                    {50, Qt::AlignCenter},
                                                    {75, Qt::AlignCenter},
                                                    {100, Qt::AlignLeft | Qt::AlignVCenter},
                                                    {50, Qt::AlignLeft | Qt::AlignVCenter},
                                                    {80, Qt::AlignCenter},
                                                    {80, Qt::AlignCenter},
                                                    {50, Qt::AlignLeft | Qt::AlignVCenter}};
} // namespace

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("sbar"));
    setSizeGripEnabled(true);
    for (int i = 0; i < Count; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("sbarPanel%1").arg(i));
        label->setFixedWidth(kPanels[i].width);
        label->setAlignment(kPanels[i].align);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        addWidget(label);
        m_panels.append(label);
    }
}

QString StatusPanels::panelText(int index) const {
    return (index >= 0 && index < Count) ? m_panels[index]->text() : QString();
}

void StatusPanels::setPanelText(int index, const QString& text) {
    if (index >= 0 && index < Count) m_panels[index]->setText(text);
}

} // namespace kelvane::common
