#pragma once

#include <QObject>
#include <QPointer>

class QPlainTextEdit;
class QProgressBar;

namespace kelvane::common {
class Desk;
}
namespace kelvane::link {
class Tf_comm;
}

namespace kelvane::target {

// Where the link meets the window, in one place: the transfer log shows in "Memo4", the downloads
// move the gauges "cfile" (Current File) and "afile" (All Files), refused batch lines and failures
// of the port outside a command come up as message boxes through the desk.
class LinkBinding : public QObject {
    Q_OBJECT
public:
    LinkBinding(kelvane::link::Tf_comm& comm, kelvane::common::Desk& desk, QPlainTextEdit* Memo4,
                QProgressBar* cfile, QProgressBar* afile, QObject* parent = nullptr);

private:
    void showWholeLog();
    // Before the view changes: whether it was scrolled to the end, kept until the log's change ends.
    bool beginEdit();
    bool logAtEnd() const;
    void keepAtEnd(bool wasAtEnd);

    kelvane::link::Tf_comm& m_comm;
    QPointer<QPlainTextEdit> m_log;
    QPointer<QProgressBar> m_cfile;
    QPointer<QProgressBar> m_afile;
    bool m_editing = false;
    bool m_wasAtEnd = true;
};

} // namespace kelvane::target
