#include "editor/JumpTable.h"

#include "common/MenuEntry.h"
#include "editor/EditorPage.h"
#include "editor/JumpRules.h"
#include "editor/SyntaxCommands.h"
#include "editor/TSRichEdit.h"

#include <QAction>
#include <QListWidget>
#include <QTabWidget>

namespace kelvane::editor {

JumpTable::JumpTable(kelvane::common::Workspace& ws, kelvane::common::Desk& desk, const Controls& controls,
                     SyntaxCommands* syntax, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_ui(controls), m_syntax(syntax) {
    // Activation is a double click, or Return from the keyboard.
    connect(m_ui.editor->funcs, &QListWidget::itemActivated, this, &JumpTable::funcsDblClick);
}

void JumpTable::addPopupEntries(QMenu* popup) {
    using kelvane::common::addMenuEntry;
    connect(addMenuEntry(popup, QStringLiteral("ToggleJumpTable1"), tr("Toggle Jump Table")),
            &QAction::triggered, this, &JumpTable::ToggleJumpTable1Click);
    connect(addMenuEntry(popup, QStringLiteral("RebuildJumpTable1"), tr("Rebuild Jump Table")),
            &QAction::triggered, this, &JumpTable::RebuildJumpTable1Click);
}

void JumpTable::buildjumps() {
    QListWidget* funcs = m_ui.editor->funcs;
    QListWidget* numbox = m_ui.editor->numbox;
    TSRichEdit* prgwin = m_ui.editor->prgwin;

    JumpList list;
    for (int k = 0; k < funcs->count(); ++k) {
        list.headers << funcs->item(k)->text();
        const QListWidgetItem* number = numbox->item(k);
        list.lines << (number ? number->text().toInt() : 0);
    }
    const int before = int(list.headers.size());
    appendJumps(prgwin->lines(), list);
    QStringList numbers;
    for (int k = before; k < list.headers.size(); ++k)
        numbers << QString::number(list.lines[k]);
    funcs->addItems(list.headers.mid(before));
    numbox->addItems(numbers);

    prgwin->select(0, 0);
    recolourVisible();
}

void JumpTable::funcsDblClick() {
    QListWidget* funcs = m_ui.editor->funcs;
    const QList<QListWidgetItem*> selected = funcs->selectedItems();
    if (selected.isEmpty()) return;
    const QListWidgetItem* number = m_ui.editor->numbox->item(funcs->row(selected.first()));
    if (!number) return;
    m_ui.editor->prgwin->scrollToLine(number->text().toInt());
    recolourVisible();
}

void JumpTable::RebuildJumpTable1Click() {
    buildjumps();
    QListWidget* funcs = m_ui.editor->funcs;
    QListWidget* numbox = m_ui.editor->numbox;
    if (funcs->count() > 0) delete funcs->takeItem(funcs->count() - 1);
    if (numbox->count() > 0) delete numbox->takeItem(numbox->count() - 1);
}

void JumpTable::ToggleJumpTable1Click() {
    const bool show = m_ui.editor->jumps->isHidden();
    m_ui.editor->setJumpsVisible(show);
    m_ws.settings.jumpvis = show;
}

void JumpTable::recolourVisible() {
    if (!m_syntax) return;
    const int first = m_ui.editor->prgwin->firstVisibleLine();
    m_syntax->pntprg(first, first + m_ui.editor->prgwin->visibleLineCount());
}

} // namespace kelvane::editor
