#pragma once

#include "common/Desk.h"
#include "editor/EditorControls.h"
#include "session/SyntaxScheme.h"

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace kelvane::session {
class EditorChoices;
}

namespace kelvane::editor {

// The syntax style page's edits of the scheme, the Add Keyword entries, and the recolouring request.
class SyntaxCommands : public QObject {
    Q_OBJECT
public:
    using Controls = EditorControls;
    // The status panel that shows the switch and turns it.
    static constexpr int SwitchPanel = 5;

    // controls.scheme is the scheme the page edits; it outlives the commands.
    SyntaxCommands(kelvane::common::Desk& desk, const Controls& controls, QObject* parent = nullptr);

    // Its entry in the editor's pop-up menu: Toggle Syntax Coloring, which stays disabled.
    void addColouringEntry(QMenu* popup);
    // The checkable entry "Syntax Colouring" at the end of the Edit menu; it and
    // status panel 5 (a click, or Enter or Space while it has the focus) turn colouring on and off.
    void addColouringSwitch(QMenu* edit);
    // The window's choice that the switch turns and that colouring follows; outlives the commands.
    void followChoices(kelvane::session::EditorChoices& choices);
    // The entries "List 1" to "List 3" of an "Add Keyword" submenu, named prefix plus the number.
    void addKeywordEntries(QMenu* addKeyword, const QString& prefix);

    // The keyword list (1..3) an Add Keyword entry adds to: the first of the digits 1, 2, 3 in its
    // name; 0 when it has none.
    static int keywordListOf(const QString& entryName);

    // Recolouring request for editor lines first..last (0-based, both included). It changes
    // nothing itself: while colouring is on the highlighter follows every edit on its own.
    void pntprg(int first, int last);

    // Colours the editor's text with the scheme, or shows it in its one font and colour again;
    // panel 5 says "Syntax ON" or "Syntax OFF".
    void setColouring(bool on);
    bool colouring() const { return m_highlighter != nullptr; }

    // Shows the selected syntax type on the grid and the check boxes; the table stays as it was.
    void showSelectedType();
    // The grid's selections become the colours of the selected syntax type.
    void storeColours(int foreground, int background);
    void storeFlag(kelvane::session::SyntaxScheme::Flag flag, bool on);

    // Appends the editor's selected text as a new last line of the list named by the entry.
    void List__1Click(const QString& entryName);

    void prgwinKeyDown(int key);
    void prgwinKeyUp(int key);

signals:
    // Raised by every recolouring request, with its bounds.
    void recolourRequested(int first, int last);

private:
    // The 0-based caret line that status panel 0 shows (line 0 while the panel is still empty).
    int caretLine() const;

    kelvane::common::Desk& m_desk;
    Controls m_ui;
    kelvane::session::SyntaxScheme& m_scheme;
    QPointer<QObject> m_highlighter; // while colouring is on
    QPointer<QAction> m_switch;
    kelvane::session::EditorChoices* m_choices = nullptr;
    bool m_showing = false; // the page is being set to the selected type's style
};

} // namespace kelvane::editor
