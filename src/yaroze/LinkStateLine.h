#pragma once

#include "yaroze/LinkStateText.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <functional>

namespace kelvane::link {
class Link;
}

namespace kelvane::yaroze {

// The link's state in one line above the transfer log, in sight on every sub-page of SIOCons. It
// follows the downloads as they go, and looks at the port twice a second while it is shown.
class LinkStateLine : public QLabel {
    Q_OBJECT
public:
    explicit LinkStateLine(QWidget* parent = nullptr);

    // The link to show, and whether the user counts as connected.
    void watch(kelvane::link::Link& link, std::function<bool()> connected);
    // How a device reads on the line (the built-in simulator by its name); the path itself until set.
    void setDeviceText(std::function<QString(const QString&)> text);
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // What the line shows now.
    LinkState state() const;

    kelvane::link::Link* m_link = nullptr;
    std::function<bool()> m_connected;
    std::function<QString(const QString&)> m_deviceText;
    QString m_file;
    qint64 m_total = 0;
    qint64 m_start = 0;
    qint64 m_done = 0;
    QElapsedTimer m_clock;
    QTimer m_look;
};

} // namespace kelvane::yaroze
