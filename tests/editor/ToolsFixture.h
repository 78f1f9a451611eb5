#pragma once

#include "QtPrinters.h"
#include "ScriptedDesk.h"
#include "common/StatusPanels.h"
#include "common/Workspace.h"
#include "editor/ColorGrid.h"
#include "editor/EditorPage.h"
#include "editor/FindReplace.h"
#include "editor/JumpTable.h"
#include "editor/SyntaxCommands.h"
#include "editor/SyntaxPage.h"
#include "editor/TSRichEdit.h"
#include "session/JumpListModel.h"
#include "session/SyntaxScheme.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

// The editor tools on a small window of their own: the editor and syntax pages, the status bar,
// and the menu entries the tools are wired to.
class ToolsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QMainWindow>();
        pages = new QTabWidget;
        editor = new kelvane::editor::EditorPage;
        syntax = new kelvane::editor::SyntaxPage;
        pages->addTab(editor, QStringLiteral("Editor"));
        pages->addTab(syntax, QStringLiteral("Syntax Coloring"));
        window->setCentralWidget(pages);
        sbar = new kelvane::common::StatusPanels(window.get());
        window->setStatusBar(sbar);

        QMenu* edit = window->menuBar()->addMenu(QStringLiteral("Edit"));
        QMenu* search = window->menuBar()->addMenu(QStringLiteral("&Search"));
        auto* pop1 = new QMenu(window.get());
        kelvane::common::MainMenu menu;
        menu.List__1 = addEntry(edit, "List__1");
        menu.List__2 = addEntry(edit, "List__2");
        menu.List__3 = addEntry(edit, "List__3");
        menu.List_1 = addEntry(pop1, "List_1");
        menu.List_2 = addEntry(pop1, "List_2");
        menu.List_3 = addEntry(pop1, "List_3");
        menu.ToggleJumpTable1 = addEntry(pop1, "ToggleJumpTable1");
        menu.RebuildJumpTable1 = addEntry(pop1, "RebuildJumpTable1");
        menu.Find1 = addEntry(search, "Find1");
        menu.Find1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
        menu.FindAgain1 = addEntry(search, "FindAgain1");
        menu.FindAgain1->setShortcut(QKeySequence(Qt::Key_F3));
        menu.Replace1 = addEntry(search, "Replace1");
        menu.Replace1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

        using namespace kelvane::editor;
        syntax->showKeywords(scheme);
        editor->showJumps(jumps);
        const EditorControls controls{editor, syntax, sbar, window.get(), menu, &scheme, &jumps};
        syntaxCommands = new SyntaxCommands(desk, controls, window.get());
        jumpTable = new JumpTable(ws, desk, controls, syntaxCommands, window.get());
        findReplace = new FindReplace(ws, desk, controls, window.get());
        QObject::connect(syntaxCommands, &SyntaxCommands::recolourRequested,
                         [this](int first, int last) { requests.emplace_back(first, last); });
        window->resize(660, 437);
    }

    void show() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void setText(const QStringList& lines) {
        prgwin()->loadText(lines.join(QLatin1Char('\n')));
        prgwin()->setModified(false);
    }

    kelvane::editor::TSRichEdit* prgwin() const { return editor->prgwin(); }
    // The pages' widgets, by the names the user's tools know them by.
    template <typename W> W* widget(const char* name) const {
        W* found = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QListWidget* cb() const { return widget<QListWidget>("cb"); }
    kelvane::editor::ColorGrid* cg() const { return widget<kelvane::editor::ColorGrid>("cg"); }
    QCheckBox* box(const char* name) const { return widget<QCheckBox>(name); }
    QPlainTextEdit* memo(int n) const {
        return widget<QPlainTextEdit>(QStringLiteral("Memo%1").arg(n).toLatin1().constData());
    }

    QAction* entry(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }

    static QStringList itemTexts(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    ScriptedDesk desk; // outlives the window
    kelvane::common::Workspace ws;
    kelvane::session::SyntaxScheme scheme;
    kelvane::session::JumpListModel jumps;
    std::unique_ptr<QMainWindow> window;
    QTabWidget* pages = nullptr;
    kelvane::editor::EditorPage* editor = nullptr;
    kelvane::editor::SyntaxPage* syntax = nullptr;
    kelvane::common::StatusPanels* sbar = nullptr;
    kelvane::editor::SyntaxCommands* syntaxCommands = nullptr;
    kelvane::editor::JumpTable* jumpTable = nullptr;
    kelvane::editor::FindReplace* findReplace = nullptr;
    std::vector<std::pair<int, int>> requests; // recolouring requests, first and last line

private:
    QAction* addEntry(QMenu* menu, const char* name) {
        QAction* action = menu->addAction(QString::fromLatin1(name));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    }
};
