#pragma once

#include "common/Desk.h"
#include "common/Workspace.h"
#include "editor/EditorControls.h"
#include "editor/SearchState.h"

#include <QObject>

class QMenu;

namespace kelvane::editor {

class SearchDialog;

// The Search menu: Find, Find Again and Replace over the editor's text.
class FindReplace : public QObject {
    Q_OBJECT
public:
    using Controls = EditorControls;

    FindReplace(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
                QObject* parent = nullptr);
    ~FindReplace() override;

    // Its entries in the Search menu: Find, Find Again and Replace with their shortcuts.
    void addSearchEntries(QMenu* search);

    // Starts a new search and shows the find dialog.
    void Find1Click();
    // Shows the find dialog again with the last search text; the search goes on below the last hit.
    void FindAgain1Click();
    // Starts a new search and shows the replace dialog.
    void Replace1Click();

    void FindDialog1Find();
    void ReplaceDialog1Find();
    // Replace or Replace All, by the button pressed.
    void ReplaceDialog1Replace();

    SearchDialog* FindDialog1 = nullptr;
    SearchDialog* ReplaceDialog1 = nullptr;

    const SearchState& state() const { return m_state; }

private:
    void findNext(const QString& text);
    bool askReplace(const QString& lineText);
    static void present(SearchDialog* dialog);

    kelvane::common::Workspace& m_ws;
    kelvane::common::Desk& m_desk;
    Controls m_ui;
    SearchState m_state;
};

} // namespace kelvane::editor
