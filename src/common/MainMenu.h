#pragma once

class QAction;
class QMenu;

namespace kelvane::common {

// The main window's menu bar and pop-up menus, filled once where the window builds them and handed
// to the command classes, which connect to these members: a misspelt entry does not compile.
// Each member carries the object name it is named after. An entry left null (a test's window
// without that menu) is simply not wired.
struct MainMenu {
    // File
    QMenu* File1 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save3 = nullptr;
    QAction* Clear1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Exit1 = nullptr;

    // Edit
    QMenu* Edit2 = nullptr;
    QAction* Cut2 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste2 = nullptr;
    QAction* Undo2 = nullptr;
    QAction* SelectAll1 = nullptr;
    QMenu* AddKeyword2 = nullptr;
    QAction* List__1 = nullptr;
    QAction* List__2 = nullptr;
    QAction* List__3 = nullptr;

    // Search
    QMenu* Search1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* FindAgain1 = nullptr;
    QAction* Replace1 = nullptr;

    // Compile
    QMenu* Compile2 = nullptr;
    QAction* BuildMakefile1 = nullptr;
    QAction* Compile1 = nullptr;
    QAction* BuildandRun1 = nullptr;
    QAction* Run1 = nullptr;
    QAction* LaunchSIOCONS1 = nullptr;
    QAction* BuildOutput1 = nullptr; // shows or hides the "Build Output" pane

    QAction* m_help = nullptr;

    // The schema list's pop-up menu
    QMenu* PopupMenu1 = nullptr;
    QAction* AddFile1 = nullptr;
    QAction* DeleteFile1 = nullptr;
    QAction* Exit2 = nullptr;

    // The editor's pop-up menu
    QMenu* pop1 = nullptr;
    QAction* ToggleJumpTable1 = nullptr;
    QAction* RebuildJumpTable1 = nullptr;
    QAction* ToggleWordWrap1 = nullptr;
    QAction* ToggleSyntaxColoring1 = nullptr;
    QAction* InsertFile1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy2 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* SelectAll2 = nullptr;
    QMenu* AddKeyword1 = nullptr;
    QAction* List_1 = nullptr;
    QAction* List_2 = nullptr;
    QAction* List_3 = nullptr;
    QAction* SaveFile2 = nullptr;
    QAction* CloseFile1 = nullptr;
    QAction* Exit3 = nullptr;
};

} // namespace kelvane::common
