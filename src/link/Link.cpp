/*
 * Wires the port, log, channel, download and batch run together. Each command becomes a call on
 * the part that does it, followed by the changed signal where settings or open state may differ.
 * Members are built in declaration order (port, log, channel, download, batch), so each part gets
 * references to parts already constructed.
 */
#include "link/Link.h"

#include <QTimer>

namespace kelvane::link {

Link::Link(QObject* parent)
    : QObject(parent), m_channel(m_port, m_log), m_download(m_channel, m_log), m_batch(m_download) {
    connect(&m_port, &Port::failed, this, &Link::portFailed);
    connect(&m_batch, &BatchRun::refused, this, &Link::refused);
}

void Link::openport() {
    // A failed open may still have changed the device in use.
    struct Changed {
        Link* link;
        ~Changed() { emit link->changed(); }
    } changed{this};
    m_port.open();
    m_log.attach();
}

void Link::closecom() {
    m_port.close();
    emit changed();
}

void Link::closeNow() {
    m_port.closeNow();
    emit changed();
}

void Link::setcom(int position) {
    m_port.setcom(position);
    emit changed();
}

void Link::setSpeed(int bitsPerSecond) {
    m_port.setSpeed(bitsPerSecond);
    emit changed();
}

// The Relink callbacks go through closecom and openport, so each close and open emits changed.
// takeSpeed tells chosen first, then sets the port's speed.
void Link::changeTargetSpeed(int bitsPerSecond, const std::function<void(int)>& chosen) {
    m_channel.changeSpeed(bitsPerSecond, {[this] { closecom(); }, [this] { openport(); },
                                          [this, &chosen](int speed) {
                                              chosen(speed);
                                              setSpeed(speed);
                                          }});
}

void Link::setSyncTime(int ms) {
    m_port.timer()->setInterval(ms);
}

void Link::sendfile(const QString& line, const QString& directory) {
    send(BatchStep::parse(line, directory));
}

void Link::send(const BatchStep& step) {
    const Notice notice = m_download.run(step);
    if (!notice.isEmpty()) emit refused(notice);
}

qint64 Link::getexe(const QString& path) {
    return Executable::read(path).loadableSize();
}

} // namespace kelvane::link
