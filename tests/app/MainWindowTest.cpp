/*
 * Checks the main window of the whole program as the fixture builds it: its caption, size, tab
 * pages, menu captions and status panels; the object names by which menus and entries are found;
 * Shift+F10 opening the pop-up menus; the folder and drive lists moving the working directory; and
 * the About entry going through the scripted desk. Each test calls start() first, except the
 * directory test, which creates a folder in the working directory before start() so the first
 * listing already holds it. Menus are compared as caption lists in which each separator appears as
 * "-".
 */
#include "ProgramFixture.h"

#include "app/DirectoryList.h"
#include "app/SchemaCommands.h"
#include "common/StatusPanels.h"
#include "editor/EditorPage.h"
#include "editor/TSRichEdit.h"
#include "session/WorkingDirectory.h"
#include "yaroze/SIOConsPage.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <functional>

namespace {

// Lists a menu's captions in action order, with "-" for each separator, so one list comparison
// checks both the layout and the wording. Captions are taken from text() as they are, so mnemonic
// markers such as "&" stay in them.
QStringList captionsOf(const QMenu* menu) {
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

} // namespace

// Empty subclass of the program fixture that gives these tests their suite name.
class MainWindow : public ProgramFixture {};

TEST_F(MainWindow, ShellHasItsCaptionSizePagesMenusAndPanels) {
    start();
    EXPECT_EQ(ide().windowTitle(), QString::fromUtf8("Kelvane  0.9ß"));
    EXPECT_EQ(ide().size(), QSize(660, 437));

    // Tabs are read by index, so each expected list fixes the tab order as well as the captions.
    QStringList pages;
    for (int i = 0; i < mainPages()->count(); ++i)
        pages << mainPages()->tabText(i);
    EXPECT_EQ(pages, QStringList({"Editor", "Compiler Options", "Syntax Coloring", "SIOCons"}));
    QStringList compilerTabs;
    for (int i = 0; i < compilerPages()->count(); ++i)
        compilerTabs << compilerPages()->tabText(i);
    EXPECT_EQ(compilerTabs, QStringList({"Options", "Working Dir", "Editor", "Warnings/Optimization"}));
    QStringList sioPages;
    for (int i = 0; i < siocons()->subPages()->count(); ++i)
        sioPages << siocons()->subPages()->tabText(i);
    EXPECT_EQ(sioPages, QStringList({"Send Files", "Yaroze/PC", "Yaroze Dir"}));

    QStringList bar;
    for (const QAction* action : ide().menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, QStringList({"&File", "Edit", "&Search", "&Compile", "Help"}));
    // The help entry is looked up by its object name, not its caption, and must answer to F1.
    EXPECT_EQ(child<QAction>("m_help")->shortcut(), QKeySequence(Qt::Key_F1));

    EXPECT_EQ(captionsOf(schemaMenu()),
              QStringList({"Schema Menu", "-", "Add File", "Remove File", "-", "Exit"}));
    // The schema menu's first entry is its title line; it must stay disabled so it cannot be
    // triggered.
    EXPECT_FALSE(schemaMenu()->actions().first()->isEnabled());
    EXPECT_EQ(captionsOf(pop1()),
              QStringList({"Editor Menu", "-", "Toggle Jump Table", "Rebuild Jump Table", "Toggle Word Wrap",
                           "Toggle Syntax Coloring", "Insert File", "Cut", "Copy", "Paste", "Undo",
                           "Select All", "Add Keyword", "Save File", "Close File", "-", "Exit"}));
    EXPECT_EQ(captionsOf(child<QMenu>("Edit2")),
              QStringList({"Cut", "Copy", "Paste", "Undo", "Select All", "-", "Add Keyword", "-",
                           "Line Numbers", "Syntax Colouring"}));

    EXPECT_EQ(child<QListWidget>("fip")->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(editorPage()->findChild<QLabel*>(QStringLiteral("Label1"))->text(), "Current file: (None)");
    // Only panels 0 to 4 and panel 7 are checked here, and each must start empty; the failure
    // message names the panel.
    for (int panel : {0, 1, 2, 3, 4, 7})
        EXPECT_EQ(sbar()->panelText(panel), "") << panel;
}

// Each feature adds its entries under the names tests and the driver find them by: every menu and
// entry of the menu bar and the pop-up menus carries one of these names, each name exactly once,
// and none is left out.
TEST_F(MainWindow, EachMenuEntryHasItsName) {
    start();
    // The list holds menu names as well as entry names; a name given to any other object under the
    // window also breaks the count of one below.
    const QStringList names = {
        "File1",
        "New1",
        "Open1",
        "Save1",
        "Save3",
        "Clear1",
        "About1",
        "Exit1",
        "Edit2",
        "Cut2",
        "Copy1",
        "Paste2",
        "Undo2",
        "SelectAll1",
        "AddKeyword2",
        "List__1",
        "List__2",
        "List__3",
        "LineNumbers1",
        "Search1",
        "Find1",
        "FindAgain1",
        "Replace1",
        "Compile2",
        "BuildMakefile1",
        "Compile1",
        "BuildandRun1",
        "Run1",
        "LaunchSIOCONS1",
        "BuildOutput1",
        "NextDiagnostic1",
        "PreviousDiagnostic1",
        "m_help",
        "PopupMenu1",
        "AddFile1",
        "DeleteFile1",
        "Exit2",
        "pop1",
        "ToggleJumpTable1",
        "RebuildJumpTable1",
        "ToggleWordWrap1",
        "ToggleSyntaxColoring1",
        "SyntaxColouring1",
        "InsertFile1",
        "Cut1",
        "Copy2",
        "Paste1",
        "Undo1",
        "SelectAll2",
        "AddKeyword1",
        "List_1",
        "List_2",
        "List_3",
        "SaveFile2",
        "CloseFile1",
        "Exit3",
        "SchemaFiles1",
        "Reopen1", // disabled, without handlers
    };
    // findChildren searches every descendant of the window, so a count of 1 means the name is
    // unique across all of them, not only among the menus.
    for (const QString& name : names)
        EXPECT_EQ(ide().findChildren<QObject*>(name).size(), 1) << name.toStdString();

    // Every named menu and entry reachable from the bar and the two pop-up menus.
    QStringList found;
    // Declared as std::function so the lambda can call itself for submenus. A submenu adds its
    // menu's objectName and is then walked; its own QAction's name is not added. Separators and
    // actions without a name are skipped.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (const QAction* action : actions) {
            if (QMenu* sub = action->menu()) {
                if (!sub->objectName().isEmpty()) found << sub->objectName();
                walk(sub->actions());
            } else if (!action->objectName().isEmpty())
                found << action->objectName();
        }
    };
    // Walking starts at the bar, so entries that are not reachable from it or from the two pop-ups
    // are never found.
    walk(ide().menuBar()->actions());
    // The pop-up menus hang from no bar entry, so their names are added by hand before their
    // entries are walked.
    for (const char* popup : {"PopupMenu1", "pop1"}) {
        found << QString::fromLatin1(popup);
        walk(child<QMenu>(popup)->actions());
    }
    // Sorting removes order from the comparison, but a name reached twice still appears twice in
    // found and makes the lists differ.
    QStringList expected = names;
    expected.sort();
    found.sort();
    EXPECT_EQ(found, expected);
}

TEST_F(MainWindow, PopupMenusOpenWithShiftF10) {
    start();
    // The window must be shown and exposed before focus and the key event can reach the list and
    // the editor.
    ide().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide()));
    for (QWidget* owner :
         {static_cast<QWidget*>(editorPage()->findChild<QListWidget*>(QStringLiteral("fip"))),
          static_cast<QWidget*>(editorPage()->prgwin())}) {
        // The file list must open the schema menu and the editor must open the editor menu.
        QMenu* menu =
            owner == editorPage()->findChild<QListWidget*>(QStringLiteral("fip")) ? schemaMenu() : pop1();
        owner->setFocus();
        QTest::keyClick(owner, Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(menu->isVisible()) << owner->objectName().toStdString();
        // Hidden again so the next owner's check cannot pass on a menu that is still open.
        menu->hide();
    }
}

TEST_F(MainWindow, WorkingDirectoryFollowsTheFolderListAndTheDriveList) {
    QDir(workDir()).mkpath("Game/Data");
    start();
    auto* workd = child<kelvane::app::DirectoryList>("workd");
    // Both sides are made canonical so links in the temporary path do not make the paths differ.
    ASSERT_EQ(QDir(workd->directory()).canonicalPath(), QDir(workDir()).canonicalPath());
    EXPECT_TRUE(ide().workingDirectory().prefix().isEmpty()) << "empty until the directory first changes";

    // Opening a folder entry: double click or Enter.
    const auto found = workd->findItems("Game", Qt::MatchEndsWith);
    ASSERT_EQ(found.size(), 1);
    emit workd->itemActivated(found.first());
    // Canonical because QDir::currentPath() reports the resolved path; the prefix is that path
    // plus one "/", e.g. ".../Game/".
    const QString game = QDir(workFile("Game")).canonicalPath();
    EXPECT_EQ(QDir::currentPath(), game);
    EXPECT_EQ(ide().workingDirectory().prefix(), game + "/");
    // The list now shows the contents of Game, which holds the Data folder.
    EXPECT_FALSE(workd->findItems("Data", Qt::MatchEndsWith).isEmpty());

    // The drive list offers the root and the mount points; choosing one opens it.
    auto* drives = child<QComboBox>("DriveComboBox3");
    ASSERT_GE(drives->count(), 1);
    // The root always comes first in the drive list.
    EXPECT_EQ(drives->itemText(0), "/");
    emit drives->textActivated("/");
    EXPECT_EQ(QDir::currentPath(), "/");
    // At the root the prefix is the single "/", with no second slash added.
    EXPECT_EQ(ide().workingDirectory().prefix(), "/");
}

TEST_F(MainWindow, AboutEntryShowsTheAboutWindowThroughTheDesk) {
    start();
    // The count is compared with its value just before the trigger, so any window shown during
    // start() does not affect the check.
    const int before = desk.modalsShown;
    child<QAction>("About1")->trigger();
    EXPECT_EQ(desk.modalsShown, before + 1);
}
