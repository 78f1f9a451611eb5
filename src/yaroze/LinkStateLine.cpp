/*
 * A label that shows the link's state on one line. watch stores the link and the connected test,
 * then subscribes to the batch run's file progress, the link's changes and the port's closing,
 * each of which ends in refresh. refresh builds a LinkState through state(), formats it with
 * linkStateText and updates text, tooltip and accessible name together. When the text is wider
 * than the label, painting cuts it in the middle. The minimum width is zero, so layouts may shrink
 * the label freely.
 */
#include "yaroze/LinkStateLine.h"

#include "link/Link.h"

#include <QPainter>
#include <QStyle>
#include <QTimer>

namespace kelvane::yaroze {

LinkStateLine::LinkStateLine(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("linkState"));
    setAccessibleName(tr("Link state"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void LinkStateLine::watch(kelvane::link::Link& link, std::function<bool()> connected) {
    m_link = &link;
    m_connected = std::move(connected);
    const kelvane::link::BatchRun& batch = link.batch();
    connect(&batch, &kelvane::link::BatchRun::fileProgress, this,
            [this](const kelvane::link::StepProgress& p) {
                m_file = p;
                refresh();
            });
    connect(&batch, &kelvane::link::BatchRun::fileEnded, this, [this] {
        // Clearing m_file empties the file name, so linkStateText leaves out the sending part
        // between files.
        m_file = {};
        refresh();
    });
    connect(&link, &kelvane::link::Link::changed, this, &LinkStateLine::refresh);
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
    // Before watch there is no link. The default state reads "No port · 0 bit/s · port closed".
    if (!m_link) return s;
    s.comPort = m_link->comPort();
    // Asked on every block of a send: the open port's device, not a fresh read of ports.dat.
    s.device = m_link->deviceInUse();
    if (m_deviceText) s.device = m_deviceText(s.device);
    s.rate = m_link->baudRate();
    s.open = m_link->isOpen();
    // With no connected test set, the user counts as not connected.
    s.connected = m_connected && m_connected();
    s.file = m_file.name;
    s.done = m_file.done;
    s.total = m_file.size;
    s.seconds = m_file.seconds;
    return s;
}

void LinkStateLine::refresh() {
    const QString text = linkStateText(state());
    // Comparing first means the many progress signals of a send change text, tooltip and
    // accessible name only when the words actually differ.
    if (text != QLabel::text()) {
        setText(text);
        setToolTip(text);
        setAccessibleName(text);
    }
}

QString LinkStateLine::shownText() const {
    // Elides against the contents width, so frame and margins are left out of the room available.
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize LinkStateLine::minimumSizeHint() const {
    // Any width will do: the line is cut to fit.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void LinkStateLine::paintEvent(QPaintEvent* event) {
    const QString shown = shownText();
    // Only when the whole text fits does the label paint itself. While the text is cut, it is
    // drawn directly through the style instead.
    if (shown == text()) {
        // The label's own painting, which shows a selection.
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

void LinkStateLine::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    refresh();
}

} // namespace kelvane::yaroze
