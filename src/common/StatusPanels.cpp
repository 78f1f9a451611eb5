#include "common/StatusPanels.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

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

void StatusPanels::setActivatable(int index, const QString& accessibleName) {
    QLabel* label = panel(index);
    if (!label) return;
    label->setFocusPolicy(Qt::StrongFocus);
    label->setAccessibleName(accessibleName);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
}

bool StatusPanels::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    const int index = label ? int(m_panels.indexOf(label)) : -1;
    if (index < 0) return QStatusBar::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Taken, so that the release comes here too.
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            emit panelActivated(index);
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            emit panelActivated(index);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // The panel shows that it has the focus the way a pressed key would not.
        label->setFrameShadow(event->type() == QEvent::FocusIn ? QFrame::Raised : QFrame::Sunken);
        break;
    default:
        break;
    }
    return QStatusBar::eventFilter(watched, event);
}

} // namespace kelvane::common
