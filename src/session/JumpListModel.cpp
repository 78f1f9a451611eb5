/*
 * Keeps two parallel lists, headers and lines, that only append, removeLast and clear change, so
 * they always stay the same length and a row indexes both.
 */
#include "session/JumpListModel.h"

#include <algorithm>

namespace kelvane::session {

JumpListModel::JumpListModel(QObject* parent) : QObject(parent) {}

std::optional<int> JumpListModel::lineOf(int row) const {
    if (row < 0 || row >= count()) return std::nullopt;
    return m_lines[row];
}

void JumpListModel::append(const QStringList& headers, const QList<int>& lines) {
    // Only as many entries as the shorter list holds are taken: 3 headers and 2 lines add 2;
    // adding none sends no signal.
    const qsizetype added = std::min(headers.size(), lines.size());
    if (added == 0) return;
    // Taken before the lists grow, so it is the first new row.
    const int first = count();
    m_headers += headers.mid(0, added);
    m_lines += lines.mid(0, added);
    emit appended(first);
}

void JumpListModel::removeLast() {
    if (m_headers.isEmpty()) return;
    m_headers.removeLast();
    m_lines.removeLast();
    emit lastRemoved();
}

void JumpListModel::clear() {
    m_headers.clear();
    m_lines.clear();
    // cleared is sent even when the lists were already empty.
    emit cleared();
}

} // namespace kelvane::session
