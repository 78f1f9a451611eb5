#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

namespace kelvane::session {

// The batch send list of "Send Files": its lines in order, whatever the view selects. Added to one
// at a time, a line edited in place, replaced whole by Load Auto/Batch, written whole (or not at all) by Save
// List; a send takes all of its lines or those at the rows the view has selected.
class BatchList : public QObject {
    Q_OBJECT
public:
    explicit BatchList(QObject* parent = nullptr);

    const QStringList& lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }

    void add(const QString& line);
    // Removes the lines at rows (any order; rows outside the list are left alone).
    void remove(QList<int> rows);
    void replace(const QStringList& lines);
    // Puts line in place of the one at row (a row outside the list is left alone).
    void setLine(int row, const QString& line);
    // Writes the lines as a text file, whole or not at all; throws IoError.
    void save(const QString& path) const;

    // The lines at rows in list order (rows outside the list left out), with where each stands in
    // the list (1 for the first).
    QStringList taken(QList<int> rows, QList<int>* positions = nullptr) const;
    // Every line, with its position.
    QStringList takenAll(QList<int>* positions = nullptr) const;

signals:
    void added(int row, const QString& line);
    void removed(int row);
    void changed(int row, const QString& line);
    // Every line changed: the view shows lines() anew.
    void replaced();

private:
    QStringList m_lines;
};

} // namespace kelvane::session
