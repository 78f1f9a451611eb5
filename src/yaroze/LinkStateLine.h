#pragma once

#include "yaroze/LinkStateText.h"

#include "link/BatchRun.h"

#include <QLabel>
#include <functional>

namespace kelvane::link {
class Link;
}

namespace kelvane::yaroze {

// The link's state in one line above the transfer log, in sight on every sub-page of SIOCons. It
// follows the link's batch run as it goes and the port as it changes; whoever changes whether the
// user counts as connected calls refresh. text() is the whole line, and so are the tooltip and the
// accessible name; where it does not fit, the line shows it cut in the middle, so that the port and
// the end (the state, the time left) both stay in sight.
class LinkStateLine : public QLabel {
    Q_OBJECT
public:
    explicit LinkStateLine(QWidget* parent = nullptr);

    // The link to show, and whether the user counts as connected.
    void watch(kelvane::link::Link& link, std::function<bool()> connected);
    // How a device reads on the line (the built-in simulator by its name); the path itself until set.
    void setDeviceText(std::function<QString(const QString&)> text);
    void refresh();
    // The line as it is drawn: text() itself, or cut in the middle where it does not fit.
    QString shownText() const;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the line shows now.
    LinkState state() const;

    kelvane::link::Link* m_link = nullptr;
    std::function<bool()> m_connected;
    std::function<QString(const QString&)> m_deviceText;
    // The file being sent; no name between files.
    kelvane::link::StepProgress m_file;
};

} // namespace kelvane::yaroze
