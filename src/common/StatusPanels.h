#pragma once

#include <QStatusBar>
#include <QVector>

class QLabel;

namespace kelvane::common {

// The status bar "sbar": eight fixed panels addressed by number, as the editor and the settings use them.
class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int Count = 8;
    explicit StatusPanels(QWidget* parent = nullptr);

    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    // Makes a panel a control: a stop of the Tab key with the accessible name given, raised while
    // it has the focus, sending panelActivated on a click and on Enter or Space.
    void setActivatable(int index, const QString& accessibleName);
    QLabel* panel(int index) const { return (index >= 0 && index < Count) ? m_panels[index] : nullptr; }

signals:
    void panelActivated(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVector<QLabel*> m_panels;
};

} // namespace kelvane::common
