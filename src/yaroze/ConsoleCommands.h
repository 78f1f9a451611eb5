#pragma once

#include "common/Desk.h"
#include "common/Workspace.h"
#include "yaroze/ConsoleTag.h"
#include "yaroze/TargetControls.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace kelvane::link {
class ReplyWait;
}

namespace kelvane::yaroze {

// The console commands (by the tag the pages' signals carry), the transfer log's double click,
// and the "Yaroze Dir" directory browser.
class ConsoleCommands : public QObject {
    Q_OBJECT
public:
    using Controls = TargetControls;

    // How long the audio-play and directory waits go on without a byte from the target.
    static constexpr int DefaultQuietMs = 10000;

    ConsoleCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
                    QObject* parent = nullptr);

    void setQuietLimit(int ms) { m_quietMs = ms; }
    int quietLimit() const { return m_quietMs; }

    // Puts the caption of "DA (Audio) Play" in line with daplaying (the main window's activation
    // clears the flag).
    void showDaplaying();

public slots:
    void Memo4DblClick();
    void mpcChange();
    // A double click on a line of the listing: the connect question when not connected, then
    // into that directory (or up), then refreshTag's command.
    void dirboxDblClick(const QString& line, kelvane::yaroze::ConsoleTag refreshTag);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runTag(ConsoleTag tag);
    // The connect question when not connected; Yes connects. False when the command is not to run.
    bool connectFirst();
    void command(ConsoleTag tag);
    void connectTarget();
    void forceDisconnect();
    void setSyncDelay();
    void addGoCommand();
    void runGo();
    void audioPlay();
    void refreshDirectory();
    void setDaplaying(bool on);
    void send(const QString& text);
    void info(const QString& text, const QString& title);
    QStringList logLines() const;

    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
    // What the event filter watches, kept as plain objects: events also come while the page is
    // being destroyed, when it must not be reached through its own type.
    QObject* m_pageObject = nullptr;
    QObject* m_logViewport = nullptr;
    int m_quietMs = DefaultQuietMs;
    QPointer<kelvane::link::ReplyWait> m_audioWait;
};

} // namespace kelvane::yaroze
