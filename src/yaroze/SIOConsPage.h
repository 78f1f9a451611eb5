#pragma once

#include "link/TransferLog.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;

namespace kelvane::yaroze {

class LinkStateLine;
class SendFilesPage;
class YarozeDirPage;
class YarozePcPage;

// The "SIOCons" page: sub-pages for sending files, the Yaroze/PC settings and the target's
// directory, over the transfer log whose top edge stays 240 pixels from the page's top. A page
// too short for that and a few lines of the log (the Build Output pane open on a small screen)
// keeps the log's lines in sight: the log rises and the sub-pages scroll above it.
class SIOConsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int LogTop = 240;
    // The lines of the log that stay in sight however short the page.
    static constexpr int LogMinLines = 4;
    // The log view keeps as many lines as the transfer log it shows.
    static constexpr int LogMaxLines = kelvane::link::TransferLog::MaxLines;

    explicit SIOConsPage(QWidget* parent = nullptr);

    // The sub-pages, the link's state line and the transfer log, for the features that work on them.
    QTabWidget* subPages() const { return mpc; }
    SendFilesPage* sendFiles() const { return m_sendFiles; }
    YarozePcPage* yarozePc() const { return m_yarozePc; }
    YarozeDirPage* yarozeDir() const { return m_yarozeDir; }
    LinkStateLine* linkState() const { return m_linkState; }
    QPlainTextEdit* transferLog() const { return Memo4; }

    // Keeps the log's top edge at LogTop by changing its height by the difference; a page too short
    // for LogMinLines lines below it raises the log's top instead.
    void FormResize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The log's height for LogMinLines lines, its frame and its scroll bar.
    int logMinHeight() const;

    QScrollArea* m_subArea = nullptr; // holds mpc, scrolls it when the page is short
    QTabWidget* mpc = nullptr;
    SendFilesPage* m_sendFiles = nullptr; // "Send Files", TabSheet8
    YarozePcPage* m_yarozePc = nullptr;   // "Yaroze/PC", TabSheet9
    YarozeDirPage* m_yarozeDir = nullptr; // "Yaroze Dir", TabSheet10
    QLabel* LogLabel = nullptr;
    LinkStateLine* m_linkState = nullptr; // the link's state, on the log label's row
    QPlainTextEdit* Memo4 = nullptr;
};

} // namespace kelvane::yaroze
