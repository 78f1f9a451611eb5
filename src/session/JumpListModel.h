#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

namespace kelvane::session {

// The function jump list: each entry a header text and the 0-based line of the editor's text it
// stands on. The list "funcs" shows it; a jump reads the line from here.
class JumpListModel : public QObject {
    Q_OBJECT
public:
    explicit JumpListModel(QObject* parent = nullptr);

    int count() const { return int(m_headers.size()); }
    const QStringList& headers() const { return m_headers; }
    const QList<int>& lines() const { return m_lines; }
    // The line of entry row; none outside the list.
    std::optional<int> lineOf(int row) const;

    // Appends entries; headers and lines pair up, extra ones on either side are dropped.
    void append(const QStringList& headers, const QList<int>& lines);
    void removeLast();
    void clear();

signals:
    // Entries first.. (to the end) were added.
    void appended(int first);
    void lastRemoved();
    void cleared();

private:
    QStringList m_headers;
    QList<int> m_lines;
};

} // namespace kelvane::session
