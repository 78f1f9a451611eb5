#include "link/Link.h"

#include <QTimer>

namespace kelvane::link {

Link::Link(QObject* parent) : QObject(parent), m_channel(m_port, m_log), m_download(m_channel, m_log) {
    connect(&m_port, &Port::failed, this, &Link::portFailed);
}

void Link::openport() {
    m_port.open();
    m_log.attach();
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
