/*
 * Puts a Help entry on the menu bar and opens the user guide at the section that belongs to
 * whatever had the focus. Widgets are registered as pages together with their guide section, and
 * pageOf walks up the focus widget's parent chain to the innermost registered page. A click on the
 * entry shows a box with a guide button. The entry's F1 shortcut is caught by the event filter and
 * opens the guide directly. The help window is created on first use and reused while it exists.
 */
#include "app/HelpCommands.h"

#include "app/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMenuBar>

namespace kelvane::app {

using namespace kelvane::common;

HelpCommands::HelpCommands(Desk& desk, QWidget* window, QString guideFolder, QObject* parent)
    : QObject(parent), m_desk(desk), m_mainWindow(window), m_folder(std::move(guideFolder)) {}

void HelpCommands::addHelpEntry(QMenuBar* bar) {
    QAction* help = bar->addAction(tr("Help"));
    help->setObjectName(QStringLiteral("m_help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, &HelpCommands::m_helpClick);
    help->installEventFilter(this);
}

bool HelpCommands::eventFilter(QObject* watched, QEvent* event) {
    // The key reaches the entry as a shortcut event; a click or Alt+H arrives as a trigger.
    if (event->type() == QEvent::Shortcut) {
        openGuide(pageOf(QApplication::focusWidget()));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void HelpCommands::markPage(QWidget* page, GuidePage guide) {
    m_pages.insert(page, guide);
    // The entry is dropped when its widget dies, so a later widget at the same address does not
    // inherit its section.
    connect(page, &QObject::destroyed, this, [this, page] { m_pages.remove(page); });
}

GuidePage HelpCommands::pageOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto found = m_pages.constFind(w); found != m_pages.constEnd()) return *found;
    return GuidePage::Whole;
}

HelpWindow* HelpCommands::helpWindow() const {
    return m_window;
}

QString HelpCommands::guideButtonCaption() {
    return tr("Open User &Guide");
}

void HelpCommands::m_helpClick() {
    // Asked for now, before the box takes the focus.
    const GuidePage page = pageOf(QApplication::focusWidget());
    const int answer = m_desk.showmsgWith(
        QStringLiteral("There is currently no help available.~~Questions, comments, bugs send e-mail to~~"
                       "kelvane-bugs@kelvane.org"),
        QStringLiteral("No Help"), IconQuestion, ButtonsOk, SoundNone, guideButtonCaption());
    if (answer == AnswerExtra) openGuide(page);
}

void HelpCommands::openGuide(GuidePage guide) {
    const GuidePlace place = guidePlace(guide);
    const QString file = QDir(m_folder).filePath(place.file);
    // A missing folder or page file gives a message naming the places searched, and no window is
    // opened.
    if (m_folder.isEmpty() || !QFileInfo(file).isFile()) {
        const QString where = guideFolderCandidates();
        m_desk.showmsg(tr("The user guide is not installed.") +
                           (where.isEmpty() ? QString() : tr("~~Kelvane looks for it in %1.").arg(where)),
                       tr("User Guide"), IconExclamation, ButtonsOk, SoundNone);
        return;
    }
    // m_window is a QPointer, so after the window is destroyed it reads null and a new one is
    // made.
    if (!m_window) m_window = new HelpWindow(m_desk, m_mainWindow);
    m_window->showPlace(file, place.anchor);
}

} // namespace kelvane::app
