#include "Tf_comm.h"

#include <QTimer>

namespace kelvane::link {

Tf_comm::Tf_comm(QObject* parent)
    : QObject(parent), m_channel(m_port, m_log), m_download(m_channel, m_log) {
    setObjectName(QStringLiteral("f_comm"));
    connect(&m_port, &Port::failed, this, &Tf_comm::portFailed);
}

void Tf_comm::openport() {
    m_port.open();
    m_log.attach();
}

void Tf_comm::setSyncTime(int ms) {
    m_port.timer()->setInterval(ms);
}

void Tf_comm::sendfile(const QString& line, const QString& directory) {
    send(BatchStep::parse(line, directory));
}

void Tf_comm::send(const BatchStep& step) {
    const Notice notice = m_download.run(step);
    if (!notice.isEmpty()) emit refused(notice);
}

qint64 Tf_comm::getexe(const QString& path) {
    return Executable::read(path).header.loadableSize();
}

} // namespace kelvane::link
