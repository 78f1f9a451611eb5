#pragma once

class QMainWindow;

namespace kelvane::common {
class StatusPanels;
}
namespace kelvane::session {
class JumpListModel;
class SyntaxScheme;
} // namespace kelvane::session

namespace kelvane::editor {

class EditorPage;
class SyntaxPage;

// What the editor's tools (syntax styles, function list, find and replace) work on.
struct EditorControls {
    EditorPage* editor;
    SyntaxPage* syntax;
    kelvane::common::StatusPanels* sbar;
    QMainWindow* window;
    kelvane::session::SyntaxScheme* scheme = nullptr; // the keyword lists and styles
    kelvane::session::JumpListModel* jumps = nullptr; // the function list behind "funcs"
};

} // namespace kelvane::editor
