/*
 * Builds a main window with the editor and syntax pages in tabs, a status bar, and the three
 * editor tools, all sharing one EditorControls. The tools add their entries to an Edit menu, a
 * Search menu and a popup menu. Tests reach widgets and entries by object name through findChild.
 * Each recolourRequested emission is recorded in requests as a first and last line pair. scheme,
 * jumps, ws and desk are declared before window, so they are destroyed after it and outlive every
 * tool.
 */
#pragma once

#include "QtPrinters.h"
#include "ScriptedDesk.h"
#include "common/MenuEntry.h"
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
        // A new window for each test, so no widget state carries over. The pages, status bar and
        // tools all have Qt parents under it and go with it.
        window = std::make_unique<QMainWindow>();
        pages = new QTabWidget;
        editor = new kelvane::editor::EditorPage;
        syntax = new kelvane::editor::SyntaxPage;
        pages->addTab(editor, QStringLiteral("Editor"));
        pages->addTab(syntax, QStringLiteral("Syntax Coloring"));
        window->setCentralWidget(pages);
        sbar = new kelvane::common::StatusPanels(window.get());
        window->setStatusBar(sbar);

        using namespace kelvane::editor;
        syntax->showKeywords(scheme);
        editor->showJumps(jumps);
        // The controls hold plain pointers to the fixture's pages, scheme and jumps; the tools
        // keep these for the whole test.
        const EditorControls controls{editor, syntax, sbar, window.get(), &scheme, &jumps};
        syntaxCommands = new SyntaxCommands(desk, controls, window.get());
        jumpTable = new JumpTable(ws, desk, controls, syntaxCommands, window.get());
        findReplace = new FindReplace(ws, desk, controls, window.get());
        // The tools add their entries as they do to the main window's menus.
        QMenu* edit = window->menuBar()->addMenu(QStringLiteral("Edit"));
        // Two Add Keyword submenus: the Edit menu's entries take the prefix "List__" and the
        // popup's take "List_". entry() finds these entries by names such as "List__1".
        syntaxCommands->addKeywordEntries(kelvane::common::addSubmenu(edit, "AddKeyword2", "Add Keyword"),
                                          QStringLiteral("List__"));
        findReplace->addSearchEntries(window->menuBar()->addMenu(QStringLiteral("&Search")));
        auto* pop1 = new QMenu(window.get());
        jumpTable->addPopupEntries(pop1);
        syntaxCommands->addKeywordEntries(kelvane::common::addSubmenu(pop1, "AddKeyword1", "Add Keyword"),
                                          QStringLiteral("List_"));
        // The lambda captures this, so requests fills only while the fixture lives.
        QObject::connect(syntaxCommands, &SyntaxCommands::recolourRequested,
                         [this](int first, int last) { requests.emplace_back(first, last); });
        window->resize(660, 437);
    }

    void show() {
        window->show();
        // Mouse clicks in the tests need the window on screen; this waits until it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void setText(const QStringList& lines) {
        prgwin()->loadText(lines.join(QLatin1Char('\n')));
        // Loading marks nothing, but clearing the flag here lets tests prove an action left the
        // text unmodified.
        prgwin()->setModified(false);
    }

    kelvane::editor::TSRichEdit* prgwin() const { return editor->prgwin(); }
    // The pages' widgets, by the names the user's tools know them by.
    template <typename W> W* widget(const char* name) const {
        W* found = window->findChild<W*>(QString::fromLatin1(name));
        // A missing name fails the test, but null is still returned, so callers that go on would
        // dereference it.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QListWidget* cb() const { return widget<QListWidget>("cb"); }
    kelvane::editor::ColorGrid* cg() const { return widget<kelvane::editor::ColorGrid>("cg"); }
    QCheckBox* box(const char* name) const { return widget<QCheckBox>(name); }
    QPlainTextEdit* memo(int n) const {
        // The keyword memos are named Memo1 to Memo3, one per list.
        return widget<QPlainTextEdit>(QStringLiteral("Memo%1").arg(n).toLatin1().constData());
    }

    // Unlike widget(), a missing entry adds no failure; the result is simply null.
    QAction* entry(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }

    static QStringList itemTexts(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    // Declared first, so it is destroyed last, after window and the tools that refer to it.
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
    // Appended in emission order and cleared by tests before each key press they check.
    std::vector<std::pair<int, int>> requests; // recolouring requests, first and last line
};
