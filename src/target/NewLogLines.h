#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QPlainTextEdit;

namespace kelvane::target {

// The lines that arrived in the transfer log since this reader last looked, so that a wait for the
// target's reply does its work once per line and not once per line for every line received. Each
// completed line (every line but the last) is handed out once; the last line, which may still be
// growing, is handed out as it is on every call. A line the log drops or clears is simply gone.
class NewLogLines {
public:
    explicit NewLogLines(QPlainTextEdit* log);

    struct Taken {
        QStringList completed; // in log order
        QString last;
    };
    Taken take();

private:
    QPointer<QPlainTextEdit> m_log;
    int m_mark; // what the lines handed out carry in their block state, one value per reader
};

} // namespace kelvane::target
