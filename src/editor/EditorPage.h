#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QTabWidget;
class QFrame;

namespace kelvane::editor {

class TSRichEdit;

// The "Editor" page: the current-file bar, the schema/functions pane, its splitter and the editor.
class EditorPage : public QWidget {
    Q_OBJECT
public:
    explicit EditorPage(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QTabWidget* jumps = nullptr;
    QListWidget* fip = nullptr;
    QListWidget* funcs = nullptr;
    QListWidget* numbox = nullptr; // line numbers behind funcs, never shown
    QFrame* Panel1 = nullptr;
    TSRichEdit* prgwin = nullptr;

    // Shows or hides the pane together with its splitter.
    void setJumpsVisible(bool on);
};

} // namespace kelvane::editor
