#include "Tf_comm.h"

namespace kelvane::link {

void Tf_comm::sendfile(const QString&, const QString&) {}

qint64 Tf_comm::getexe(const QString&) {
    return 0;
}

} // namespace kelvane::link
