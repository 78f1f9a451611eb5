#include "yaroze/LinkStateLine.h"

#include "link/Link.h"

namespace kelvane::yaroze {

LinkStateLine::LinkStateLine(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("linkState"));
    setAccessibleName(tr("Link state"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_look.setInterval(500);
    connect(&m_look, &QTimer::timeout, this, &LinkStateLine::refresh);
}

void LinkStateLine::watch(kelvane::link::Link& link, std::function<bool()> connected) {
    m_link = &link;
    m_connected = std::move(connected);
    auto& download = link.download();
    connect(&download, &kelvane::link::Download::stepStarted, this, [this](const QString& name, qint64 size) {
        m_file = name;
        m_total = size;
        m_start = m_link->download().batchSent();
        m_done = 0;
        m_clock.start();
        refresh();
    });
    connect(&download, &kelvane::link::Download::batchProgress, this, [this](qint64 sent, qint64) {
        m_done = sent - m_start;
        refresh();
    });
    connect(&download, &kelvane::link::Download::stepEnded, this, [this] {
        m_file.clear();
        refresh();
    });
    // The port is about to close: look again once it has.
    connect(&link.port(), &kelvane::link::Port::closing, this,
            [this] { QTimer::singleShot(0, this, &LinkStateLine::refresh); });
    refresh();
}

void LinkStateLine::setDeviceText(std::function<QString(const QString&)> text) {
    m_deviceText = std::move(text);
    refresh();
}

LinkState LinkStateLine::state() const {
    LinkState s;
    if (!m_link) return s;
    s.comPort = m_link->comPort();
    // Asked on every block of a send: the open port's device, not a fresh read of ports.dat.
    s.device = m_link->deviceInUse();
    if (m_deviceText) s.device = m_deviceText(s.device);
    s.rate = m_link->baudRate();
    s.open = m_link->isOpen();
    s.connected = m_connected && m_connected();
    s.file = m_file;
    s.done = m_done;
    s.total = m_total;
    s.seconds = m_clock.isValid() ? static_cast<double>(m_clock.elapsed()) / 1000.0 : 0;
    return s;
}

void LinkStateLine::refresh() {
    const QString text = linkStateText(state());
    if (text != QLabel::text()) {
        setText(text);
        setToolTip(text);
    }
}

void LinkStateLine::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    refresh();
    m_look.start();
}

void LinkStateLine::hideEvent(QHideEvent* event) {
    m_look.stop();
    QLabel::hideEvent(event);
}

} // namespace kelvane::yaroze
