#include "editor/SyntaxCommands.h"

#include "common/MenuEntry.h"
#include "common/StatusPanels.h"
#include "editor/ColorGrid.h"
#include "editor/EditorPage.h"
#include "editor/SyntaxPage.h"
#include "editor/TSRichEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace kelvane::editor {

SyntaxCommands::SyntaxCommands(kelvane::common::Workspace& ws, kelvane::common::Desk& desk,
                               const Controls& controls, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_ui(controls) {
    SyntaxPage* page = m_ui.syntax;
    if (page) {
        // Keyboard moves in the list show the type just as a click does.
        connect(page->cb, &QListWidget::itemSelectionChanged, this, &SyntaxCommands::cbDblClick);
        connect(page->cg, &ColorGrid::change, this, &SyntaxCommands::cgChange);
        // toggled, not clicked: setting a box from code reports like a click, as the page expects.
        connect(page->c_it, &QCheckBox::toggled, this, &SyntaxCommands::c_itClick);
        connect(page->c_bo, &QCheckBox::toggled, this, &SyntaxCommands::c_boClick);
        connect(page->c_un, &QCheckBox::toggled, this, &SyntaxCommands::c_unClick);
        connect(page->c_st, &QCheckBox::toggled, this, &SyntaxCommands::c_stClick);
    }
    if (m_ui.editor) {
        connect(m_ui.editor->prgwin, &TSRichEdit::keyDown, this, &SyntaxCommands::prgwinKeyDown);
        connect(m_ui.editor->prgwin, &TSRichEdit::keyUp, this, &SyntaxCommands::prgwinKeyUp);
    }
}

void SyntaxCommands::addColouringEntry(QMenu* popup) {
    kelvane::common::addMenuEntry(popup, QStringLiteral("ToggleSyntaxColoring1"),
                                  tr("Toggle Syntax Coloring"))
        ->setEnabled(false);
}

void SyntaxCommands::addKeywordEntries(QMenu* addKeyword, const QString& prefix) {
    for (int n = 1; n <= 3; ++n) {
        const QString entryName = prefix + QString::number(n);
        QAction* entry = kelvane::common::addMenuEntry(addKeyword, entryName, tr("List %1").arg(n));
        connect(entry, &QAction::triggered, this, [this, entryName] { List__1Click(entryName); });
    }
}

int SyntaxCommands::keywordListOf(const QString& entryName) {
    for (int n = 1; n <= 3; ++n)
        if (entryName.contains(QChar(u'0' + n))) return n;
    return 0;
}

void SyntaxCommands::pntprg(int first, int last) {
    // Colouring is never switched on, so the request colours nothing; listeners learn its lines.
    emit recolourRequested(first, last);
}

void SyntaxCommands::cbDblClick() {
    SyntaxPage* page = m_ui.syntax;
    const int type = page->selectedType();
    if (type < 0) return;
    // Read the whole entry first: each setter below reports back through the store handlers.
    const auto& styles = m_ws.styles;
    const int fg = styles.fgindex[type];
    const int bg = styles.bgindex[type];
    const bool italic = styles.italic[type];
    const bool bold = styles.bold[type];
    const bool underline = styles.underline[type];
    const bool strikeout = styles.strikeout[type];
    page->cg->setBackgroundIndex(bg);
    page->cg->setForegroundIndex(fg);
    page->c_it->setChecked(italic);
    page->c_bo->setChecked(bold);
    page->c_un->setChecked(underline);
    page->c_st->setChecked(strikeout);
}

void SyntaxCommands::cgChange() {
    const int type = m_ui.syntax->selectedType();
    if (type < 0) return;
    m_ws.styles.bgindex[type] = m_ui.syntax->cg->backgroundIndex();
    m_ws.styles.fgindex[type] = m_ui.syntax->cg->foregroundIndex();
}

void SyntaxCommands::storeFlag(std::array<bool, kelvane::common::StyleTable::Types>& flags, bool on) {
    const int type = m_ui.syntax->selectedType();
    if (type >= 0) flags[type] = on;
}

void SyntaxCommands::c_itClick() {
    storeFlag(m_ws.styles.italic, m_ui.syntax->c_it->isChecked());
}
void SyntaxCommands::c_boClick() {
    storeFlag(m_ws.styles.bold, m_ui.syntax->c_bo->isChecked());
}
void SyntaxCommands::c_unClick() {
    storeFlag(m_ws.styles.underline, m_ui.syntax->c_un->isChecked());
}
void SyntaxCommands::c_stClick() {
    storeFlag(m_ws.styles.strikeout, m_ui.syntax->c_st->isChecked());
}

void SyntaxCommands::List__1Click(const QString& entryName) {
    QPlainTextEdit* memo = m_ui.syntax->memo(keywordListOf(entryName));
    if (!memo) return;
    QString text = m_ui.editor->prgwin->selText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor cursor(memo->document());
    cursor.movePosition(QTextCursor::End);
    // A new last line: after a line break, unless the list is empty or already ends with one.
    if (!cursor.block().text().isEmpty()) cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(text);
}

int SyntaxCommands::caretLine() const {
    bool ok = false;
    const int shown = m_ui.sbar ? m_ui.sbar->panelText(0).toInt(&ok) : 0;
    return ok ? shown - 1 : 0;
}

void SyntaxCommands::prgwinKeyDown(int) {
    const int line = caretLine();
    pntprg(line, line);
}

void SyntaxCommands::prgwinKeyUp(int) {
    const int line = caretLine();
    pntprg(line, line);
}

} // namespace kelvane::editor
