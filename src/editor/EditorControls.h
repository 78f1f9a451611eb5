#pragma once

class QMainWindow;

namespace kelvane::common {
class StatusPanels;
}

namespace kelvane::editor {

class EditorPage;
class SyntaxPage;

// What the editor's tools (syntax styles, function list, find and replace) work on.
struct EditorControls {
    EditorPage* editor;
    SyntaxPage* syntax;
    kelvane::common::StatusPanels* sbar;
    QMainWindow* window;
};

} // namespace kelvane::editor
