/*
 * Runs Find, Find Again and Replace over the editor's text. The menu entries only bring up one of
 * two SearchDialogs. The dialogs' findNext and replace signals come back to findNext and
 * ReplaceDialog1Replace. Each of these wraps the editor in a new EditorLines and hands the work to
 * m_state, a SearchState that keeps the last search text and the found flag between calls. Find
 * and Replace reset that state, while Find Again clears only the found flag. Every replacement
 * asks the user through Desk::showmsg.
 */
#include "editor/FindReplace.h"

#include "common/MenuEntry.h"
#include "editor/EditorLines.h"
#include "editor/EditorPage.h"
#include "editor/SearchDialog.h"
#include "editor/TSRichEdit.h"

#include <QAction>
#include <QMainWindow>

#include <utility>

namespace kelvane::editor {

using namespace kelvane::common;

FindReplace::FindReplace(Workspace& ws, Desk& desk, const Controls& controls, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_ui(controls) {
    // When a window is given, it owns both dialogs; otherwise the destructor deletes them.
    FindDialog1 = new SearchDialog(SearchDialog::Find, m_ui.window);
    FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
    ReplaceDialog1 = new SearchDialog(SearchDialog::Replace, m_ui.window);
    ReplaceDialog1->setObjectName(QStringLiteral("ReplaceDialog1"));
    connect(FindDialog1, &SearchDialog::findNext, this, &FindReplace::FindDialog1Find);
    connect(ReplaceDialog1, &SearchDialog::findNext, this, &FindReplace::ReplaceDialog1Find);
    connect(ReplaceDialog1, &SearchDialog::replace, this, &FindReplace::ReplaceDialog1Replace);
}

void FindReplace::addSearchEntries(QMenu* search) {
    connect(addMenuEntry(search, QStringLiteral("Find1"), tr("Find"), QKeySequence(Qt::CTRL | Qt::Key_F)),
            &QAction::triggered, this, &FindReplace::Find1Click);
    connect(addMenuEntry(search, QStringLiteral("FindAgain1"), tr("Find Again"), QKeySequence(Qt::Key_F3)),
            &QAction::triggered, this, &FindReplace::FindAgain1Click);
    connect(
        addMenuEntry(search, QStringLiteral("Replace1"), tr("Replace"), QKeySequence(Qt::CTRL | Qt::Key_S)),
        &QAction::triggered, this, &FindReplace::Replace1Click);
}

FindReplace::~FindReplace() {
    // Without a window to own them, the dialogs are this object's.
    if (!m_ui.window) {
        delete FindDialog1;
        delete ReplaceDialog1;
    }
}

void FindReplace::present(SearchDialog* dialog) {
    // The dialog is shown, raised and activated, so one that is already open comes to the front
    // with the focus.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void FindReplace::Find1Click() {
    m_state.reset();
    present(FindDialog1);
}

void FindReplace::FindAgain1Click() {
    // Only the found flag is cleared. lastSearch is kept and refilled into the dialog, so the same
    // text is searched again.
    m_state.found = false;
    FindDialog1->setFindText(m_state.lastSearch);
    present(FindDialog1);
}

void FindReplace::Replace1Click() {
    m_state.reset();
    present(ReplaceDialog1);
}

void FindReplace::FindDialog1Find() {
    findNext(FindDialog1->findText());
}

void FindReplace::ReplaceDialog1Find() {
    findNext(ReplaceDialog1->findText());
}

// EditorLines reads the text when it is made, so a new one is built for each search. Without a hit
// nothing changes and the focus stays in the dialog.
void FindReplace::findNext(const QString& text) {
    TSRichEdit* prgwin = m_ui.editor->prgwin();
    const EditorLines lines(*prgwin);
    const std::optional<SearchHit> hit = m_state.findNext(lines, text);
    if (!hit) return;
    if (m_ui.window) m_ui.window->activateWindow();
    prgwin->setFocus();
    // lineIndex gives the offset where the line starts, and the column is 1-based. For example, a
    // line starting at offset 120 with column 5 selects from 124 for the length of the search
    // text.
    prgwin->select(prgwin->lineIndex(hit->line) + hit->column - 1, int(text.size()));
}

bool FindReplace::askReplace(const QString& lineText) {
    // Only AnswerYes replaces; any other answer declines this instance.
    return m_desk.showmsg(QStringLiteral("Do you want to replace this instance?~~") + lineText,
                          QStringLiteral("Replace"), IconQuestion, ButtonsYesNo, SoundNone) == AnswerYes;
}

void FindReplace::ReplaceDialog1Replace() {
    EditorLines lines(*m_ui.editor->prgwin());
    const QString text = ReplaceDialog1->findText();
    const QString with = ReplaceDialog1->replaceText();
    // The line number passed to the callback is ignored; only the line's text is shown in the
    // question.
    const SearchState::Ask ask = [this](int, const QString& lineText) { return askReplace(lineText); };
    // The Replace All button picks replaceAll over a single replace; both ask through the same
    // callback.
    if (ReplaceDialog1->replaceAllPressed())
        m_state.replaceAll(lines, text, with, ask);
    else
        m_state.replace(lines, text, with, ask);
}

} // namespace kelvane::editor
