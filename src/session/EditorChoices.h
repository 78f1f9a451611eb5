#pragma once

#include <QObject>

namespace kelvane::session {

// The editor's own choices beyond the settings record: syntax colouring and line numbers. Both are
// off until the user turns them on; the window keeps them in a file of their own beside the
// settings files, so the record's colouring byte stays as the record has always been written.
class EditorChoices : public QObject {
    Q_OBJECT
public:
    explicit EditorChoices(QObject* parent = nullptr);

    bool colouring() const { return m_colouring; }
    bool lineNumbers() const { return m_lineNumbers; }

    // Each sends its signal only when the choice changes.
    void setColouring(bool on);
    void setLineNumbers(bool on);

signals:
    void colouringChanged(bool on);
    void lineNumbersChanged(bool on);

private:
    bool m_colouring = false;
    bool m_lineNumbers = false;
};

} // namespace kelvane::session
