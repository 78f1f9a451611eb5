#pragma once

#include "QtPrinters.h"
#include "ScriptedDesk.h"
#include "common/MenuEntry.h"
#include "common/StatusPanels.h"
#include "common/Workspace.h"
#include "editor/EditorPage.h"
#include "editor/FindReplace.h"
#include "editor/JumpTable.h"
#include "editor/SyntaxCommands.h"
#include "editor/SyntaxPage.h"
#include "editor/TSRichEdit.h"

#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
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

        using namespace kelvane::editor;
        const EditorControls controls{editor, syntax, sbar, window.get()};
        syntaxCommands = new SyntaxCommands(ws, desk, controls, window.get());
        jumpTable = new JumpTable(ws, desk, controls, syntaxCommands, window.get());
        findReplace = new FindReplace(ws, desk, controls, window.get());
        // The tools add their entries as they do to the main window's menus.
        QMenu* edit = window->menuBar()->addMenu(QStringLiteral("Edit"));
        syntaxCommands->addKeywordEntries(kelvane::common::addSubmenu(edit, "AddKeyword2", "Add Keyword"),
                                          QStringLiteral("List__"));
        findReplace->addSearchEntries(window->menuBar()->addMenu(QStringLiteral("&Search")));
        auto* pop1 = new QMenu(window.get());
        jumpTable->addPopupEntries(pop1);
        syntaxCommands->addKeywordEntries(kelvane::common::addSubmenu(pop1, "AddKeyword1", "Add Keyword"),
                                          QStringLiteral("List_"));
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

    kelvane::editor::TSRichEdit* prgwin() const { return editor->prgwin; }
    QAction* entry(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }

    static QStringList itemTexts(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    ScriptedDesk desk; // outlives the window
    kelvane::common::Workspace ws;
    std::unique_ptr<QMainWindow> window;
    QTabWidget* pages = nullptr;
    kelvane::editor::EditorPage* editor = nullptr;
    kelvane::editor::SyntaxPage* syntax = nullptr;
    kelvane::common::StatusPanels* sbar = nullptr;
    kelvane::editor::SyntaxCommands* syntaxCommands = nullptr;
    kelvane::editor::JumpTable* jumpTable = nullptr;
    kelvane::editor::FindReplace* findReplace = nullptr;
    std::vector<std::pair<int, int>> requests; // recolouring requests, first and last line
};
