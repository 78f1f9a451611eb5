#pragma once

#include "link/Link.h"

#include <QPointer>

class QPlainTextEdit;

namespace kelvane::common {
class Desk;
}

namespace kelvane::session {
class LineChoice;
}

namespace kelvane::yaroze {

// The link object "f_comm": the link core, and the one place where it meets the window. Once bound,
// the transfer log shows in "Memo4", refused batch lines come up through showmsg and failures of the
// port outside a command through the desk's error box. (The gauges follow the batch run: the Send
// Files page.)
class Tf_comm : public kelvane::link::Link {
    Q_OBJECT
public:
    explicit Tf_comm(QObject* parent = nullptr);

    // Binds the link to the window's controls; any of them may be null.
    void bind(kelvane::common::Desk& desk, QPlainTextEdit* Memo4);
    // Takes line's port, speed and sync delay now (the window's activation).
    void useLine(const kelvane::session::LineChoice& line);
    // From now on takes each change of line's port, speed or sync delay as it is made.
    void follow(const kelvane::session::LineChoice& line);

private:
    void showWholeLog();
    // Before the view changes: whether it was scrolled to the end, kept until the log's change ends.
    bool beginEdit();
    bool logAtEnd() const;
    void keepAtEnd(bool wasAtEnd);

    kelvane::common::Desk* m_desk = nullptr;
    QPointer<QPlainTextEdit> m_Memo4;
    bool m_editing = false;
    bool m_wasAtEnd = true;
};

} // namespace kelvane::yaroze
