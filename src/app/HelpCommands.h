#pragma once

#include "app/UserGuide.h"
#include "common/Desk.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QMenuBar;
class QWidget;

namespace kelvane::app {

class HelpWindow;

// Help on the menu bar: the "No Help" box, whose User Guide button opens the guide at the section
// of the page that had the focus. Its key, F1, opens that section at once.
class HelpCommands : public QObject {
    Q_OBJECT
public:
    // window: the main window, the help window's owner. guideFolder: where the guide is read from;
    // empty when it was not found.
    HelpCommands(kelvane::common::Desk& desk, QWidget* window, QString guideFolder,
                 QObject* parent = nullptr);

    // "Help" on the menu bar itself, with F1.
    void addHelpEntry(QMenuBar* bar);
    // F1 on the Help entry: the focused page's section, without the box.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // page (and what lies in it, unless a page inside it is marked too) has its help at page's
    // place in the guide.
    void markPage(QWidget* page, GuidePage guide);
    // The guide's page for the focus: the innermost marked page holding widget.
    GuidePage pageOf(const QWidget* widget) const;

    void m_helpClick();
    // Opens the guide at guide's section; says so when the guide is not there.
    void openGuide(GuidePage guide);

    static QString guideButtonCaption();
    // The guide's window once it has been opened.
    HelpWindow* helpWindow() const;

private:
    kelvane::common::Desk& m_desk;
    QWidget* m_mainWindow;
    QString m_folder;
    QHash<const QWidget*, GuidePage> m_pages;
    QPointer<HelpWindow> m_window;
};

} // namespace kelvane::app
