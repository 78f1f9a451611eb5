#include "ProgramFixture.h"

#include "DirectoryList.h"
#include "EditorPage.h"
#include "SchemaCommands.h"
#include "SIOConsPage.h"
#include "StatusPanels.h"
#include "TSRichEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>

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

    EXPECT_EQ(captionsOf(ide().schemaMenu), QStringList({"Schema Menu", "-", "Add File", "Remove File", "-", "Exit"}));
    EXPECT_FALSE(ide().schemaMenu->actions().first()->isEnabled());
    EXPECT_EQ(captionsOf(ide().pop1),
              QStringList({"Editor Menu", "-", "Toggle Jump Table", "Rebuild Jump Table", "Toggle Word Wrap",
                           "Toggle Syntax Coloring", "Insert File", "Cut", "Copy", "Paste", "Undo", "Select All",
                           "Add Keyword", "Save File", "Close File", "-", "Exit"}));
    EXPECT_EQ(captionsOf(child<QMenu>("Edit2")),
              QStringList({"Cut", "Copy", "Paste", "Undo", "Select All", "-", "Add Keyword"}));

    EXPECT_EQ(child<QListWidget>("fip")->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(ide().editorPage->Label1->text(), "Current file: (None)");
    for (int panel : {0, 1, 2, 3, 4, 7})
        EXPECT_EQ(ide().sbar->panelText(panel), "") << panel;
}

TEST_F(MainWindow, PopupMenusOpenWithShiftF10) {
    start();
    ide().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ide()));
    for (QWidget* owner : {static_cast<QWidget*>(ide().editorPage->fip), static_cast<QWidget*>(ide().editorPage->prgwin)}) {
        QMenu* menu = owner == ide().editorPage->fip ? ide().schemaMenu : ide().pop1;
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
    EXPECT_TRUE(ide().workspace().workPrefix.isEmpty()) << "empty until the directory first changes";

    // Opening a folder entry: double click or Enter.
    const auto found = workd->findItems("Game", Qt::MatchEndsWith);
    ASSERT_EQ(found.size(), 1);
    emit workd->itemActivated(found.first());
    const QString game = QDir(workFile("Game")).canonicalPath();
    EXPECT_EQ(QDir::currentPath(), game);
    EXPECT_EQ(ide().workspace().workPrefix, game + "/");
    EXPECT_FALSE(workd->findItems("Data", Qt::MatchEndsWith).isEmpty());

    // The drive list offers the root and the mount points; choosing one opens it.
    auto* drives = child<QComboBox>("DriveComboBox3");
    ASSERT_GE(drives->count(), 1);
    EXPECT_EQ(drives->itemText(0), "/");
    emit drives->textActivated("/");
    EXPECT_EQ(QDir::currentPath(), "/");
    EXPECT_EQ(ide().workspace().workPrefix, "/");
}

TEST_F(MainWindow, AboutEntryShowsTheAboutWindowThroughTheDesk) {
    start();
    const int before = desk.modalsShown;
    child<QAction>("About1")->trigger();
    EXPECT_EQ(desk.modalsShown, before + 1);
}
