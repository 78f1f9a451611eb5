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
#include <iterator>
#include <utility>

namespace {

QStringList captionsOf(const QMenu* menu) {
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

} // namespace

class MainWindow : public ProgramFixture {};

TEST_F(MainWindow, ShellHasItsCaptionSizePagesMenusAndPanels) {
    start();
    EXPECT_EQ(ide().windowTitle(), QString::fromUtf8("Kelvane  0.9ß"));
    EXPECT_EQ(ide().size(), QSize(660, 437));

    QStringList pages;
    for (int i = 0; i < ide().mainPages->count(); ++i)
        pages << ide().mainPages->tabText(i);
    EXPECT_EQ(pages, QStringList({"Editor", "Compiler Options", "Syntax Coloring", "SIOCons"}));
    QStringList compilerPages;
    for (int i = 0; i < ide().compilerPages->count(); ++i)
        compilerPages << ide().compilerPages->tabText(i);
    EXPECT_EQ(compilerPages, QStringList({"Options", "Working Dir", "Editor", "Warnings/Optimization"}));
    QStringList sioPages;
    for (int i = 0; i < ide().siocons->mpc->count(); ++i)
        sioPages << ide().siocons->mpc->tabText(i);
    EXPECT_EQ(sioPages, QStringList({"Send Files", "Yaroze/PC", "Yaroze Dir"}));

    QStringList bar;
    for (const QAction* action : ide().menuBar()->actions())
        bar << action->text();
    EXPECT_EQ(bar, QStringList({"&File", "Edit", "&Search", "&Compile", "Help"}));
    EXPECT_EQ(child<QAction>("m_help")->shortcut(), QKeySequence(Qt::Key_F1));

    EXPECT_EQ(captionsOf(ide().schemaMenu),
              QStringList({"Schema Menu", "-", "Add File", "Remove File", "-", "Exit"}));
    EXPECT_FALSE(ide().schemaMenu->actions().first()->isEnabled());
    EXPECT_EQ(captionsOf(ide().pop1),
              QStringList({"Editor Menu", "-", "Toggle Jump Table", "Rebuild Jump Table", "Toggle Word Wrap",
                           "Toggle Syntax Coloring", "Insert File", "Cut", "Copy", "Paste", "Undo",
                           "Select All", "Add Keyword", "Save File", "Close File", "-", "Exit"}));
    EXPECT_EQ(captionsOf(child<QMenu>("Edit2")),
              QStringList({"Cut", "Copy", "Paste", "Undo", "Select All", "-", "Add Keyword"}));

    EXPECT_EQ(child<QListWidget>("fip")->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(ide().editorPage->findChild<QLabel*>(QStringLiteral("Label1"))->text(), "Current file: (None)");
    for (int panel : {0, 1, 2, 3, 4, 7})
        EXPECT_EQ(ide().sbar->panelText(panel), "") << panel;
}

// The commands are wired to the members of the window's menu record: each member must be the
// entry whose name it bears (the name tests and the driver find it by), and none left out.
TEST_F(MainWindow, EachMenuMemberIsTheEntryOfItsName) {
    start();
    const kelvane::common::MainMenu& m = ide().menu();
    const std::pair<const char*, const QObject*> entries[] = {
        {"File1", m.File1},
        {"Open1", m.Open1},
        {"Save3", m.Save3},
        {"Clear1", m.Clear1},
        {"About1", m.About1},
        {"Exit1", m.Exit1},
        {"Edit2", m.Edit2},
        {"Cut2", m.Cut2},
        {"Copy1", m.Copy1},
        {"Paste2", m.Paste2},
        {"Undo2", m.Undo2},
        {"SelectAll1", m.SelectAll1},
        {"AddKeyword2", m.AddKeyword2},
        {"List__1", m.List__1},
        {"List__2", m.List__2},
        {"List__3", m.List__3},
        {"Search1", m.Search1},
        {"Find1", m.Find1},
        {"FindAgain1", m.FindAgain1},
        {"Replace1", m.Replace1},
        {"Compile2", m.Compile2},
        {"BuildMakefile1", m.BuildMakefile1},
        {"Compile1", m.Compile1},
        {"BuildandRun1", m.BuildandRun1},
        {"Run1", m.Run1},
        {"LaunchSIOCONS1", m.LaunchSIOCONS1},
        {"BuildOutput1", m.BuildOutput1},
        {"m_help", m.m_help},
        {"PopupMenu1", m.PopupMenu1},
        {"AddFile1", m.AddFile1},
        {"DeleteFile1", m.DeleteFile1},
        {"Exit2", m.Exit2},
        {"pop1", m.pop1},
        {"ToggleJumpTable1", m.ToggleJumpTable1},
        {"RebuildJumpTable1", m.RebuildJumpTable1},
        {"ToggleWordWrap1", m.ToggleWordWrap1},
        {"ToggleSyntaxColoring1", m.ToggleSyntaxColoring1},
        {"InsertFile1", m.InsertFile1},
        {"Cut1", m.Cut1},
        {"Copy2", m.Copy2},
        {"Paste1", m.Paste1},
        {"Undo1", m.Undo1},
        {"SelectAll2", m.SelectAll2},
        {"AddKeyword1", m.AddKeyword1},
        {"List_1", m.List_1},
        {"List_2", m.List_2},
        {"List_3", m.List_3},
        {"SaveFile2", m.SaveFile2},
        {"CloseFile1", m.CloseFile1},
        {"Exit3", m.Exit3},
    };
    static_assert(sizeof(kelvane::common::MainMenu) == std::size(entries) * sizeof(void*),
                  "a member of the menu record is missing from this table");
    for (const auto& [name, entry] : entries) {
        ASSERT_NE(entry, nullptr) << name;
        const QList<QObject*> named = ide().findChildren<QObject*>(QString::fromLatin1(name));
        EXPECT_EQ(named, QList<QObject*>{const_cast<QObject*>(entry)}) << name;
    }
}

TEST_F(MainWindow, PopupMenusOpenWithShiftF10) {
    start();
    ide().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide()));
    for (QWidget* owner :
         {static_cast<QWidget*>(ide().editorPage->findChild<QListWidget*>(QStringLiteral("fip"))),
          static_cast<QWidget*>(ide().editorPage->prgwin())}) {
        QMenu* menu = owner == ide().editorPage->findChild<QListWidget*>(QStringLiteral("fip"))
                          ? ide().schemaMenu
                          : ide().pop1;
        owner->setFocus();
        QTest::keyClick(owner, Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(menu->isVisible()) << owner->objectName().toStdString();
        menu->hide();
    }
}

TEST_F(MainWindow, WorkingDirectoryFollowsTheFolderListAndTheDriveList) {
    QDir(workDir()).mkpath("Game/Data");
    start();
    auto* workd = child<kelvane::app::DirectoryList>("workd");
    ASSERT_EQ(QDir(workd->directory()).canonicalPath(), QDir(workDir()).canonicalPath());
    EXPECT_TRUE(ide().workingDirectory().prefix().isEmpty()) << "empty until the directory first changes";

    // Opening a folder entry: double click or Enter.
    const auto found = workd->findItems("Game", Qt::MatchEndsWith);
    ASSERT_EQ(found.size(), 1);
    emit workd->itemActivated(found.first());
    const QString game = QDir(workFile("Game")).canonicalPath();
    EXPECT_EQ(QDir::currentPath(), game);
    EXPECT_EQ(ide().workingDirectory().prefix(), game + "/");
    EXPECT_FALSE(workd->findItems("Data", Qt::MatchEndsWith).isEmpty());

    // The drive list offers the root and the mount points; choosing one opens it.
    auto* drives = child<QComboBox>("DriveComboBox3");
    ASSERT_GE(drives->count(), 1);
    EXPECT_EQ(drives->itemText(0), "/");
    emit drives->textActivated("/");
    EXPECT_EQ(QDir::currentPath(), "/");
    EXPECT_EQ(ide().workingDirectory().prefix(), "/");
}

TEST_F(MainWindow, AboutEntryShowsTheAboutWindowThroughTheDesk) {
    start();
    const int before = desk.modalsShown;
    child<QAction>("About1")->trigger();
    EXPECT_EQ(desk.modalsShown, before + 1);
}
