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

private:
    QVector<QLabel*> m_panels;
};

} // namespace kelvane::common
