/*
 * Holds the batch send list's lines and signals each change so a view can follow: a line added,
 * removed or changed, or the list replaced whole.
 */
#include "session/BatchList.h"

#include "base/TextFile.h"

#include <algorithm>

namespace kelvane::session {

BatchList::BatchList(QObject* parent) : QObject(parent) {}

void BatchList::add(const QString& line) {
    m_lines.append(line);
    // The new line's row is the last.
    emit added(count() - 1, line);
}

void BatchList::remove(QList<int> rows) {
    // From the last, so that the rows still to go keep their places.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // Duplicates go, or a row named twice would take out the line that slid into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (row < 0 || row >= count()) continue;
        m_lines.removeAt(row);
        emit removed(row);
    }
}

void BatchList::replace(const QStringList& lines) {
    m_lines = lines;
    emit replaced();
}

void BatchList::setLine(int row, const QString& line) {
    // An unchanged line emits nothing.
    if (row < 0 || row >= count() || m_lines[row] == line) return;
    m_lines[row] = line;
    emit changed(row, line);
}

void BatchList::save(const QString& path) const {
    kelvane::base::writeTextLines(path, m_lines);
}

QStringList BatchList::taken(QList<int> rows, QList<int>* positions) const {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList result;
    for (int row : rows) {
        if (row < 0 || row >= count()) continue;
        result << m_lines[row];
        if (positions) positions->append(row + 1);
    }
    return result;
}

QStringList BatchList::takenAll(QList<int>* positions) const {
    if (positions)
        for (int i = 0; i < count(); ++i)
            positions->append(i + 1);
    // Positions are appended to whatever positions already holds.
    return m_lines;
}

} // namespace kelvane::session
