#include "editor/EditorCommands.h"

#include "base/TextFile.h"
#include "common/SettingsValues.h"
#include "common/StatusPanels.h"
#include "editor/EditorOptionsPage.h"
#include "editor/EditorPage.h"
#include "editor/TSRichEdit.h"
#include "session/EditorLook.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include <array>
#include <utility>

namespace kelvane::editor {

using namespace kelvane::common;

using namespace kelvane::base;

namespace {

// An event filter object that lets the Edit menu's shortcuts reach the menu while the editor has
// the focus: the editor would otherwise keep Ctrl+Del (delete a word) and the others for itself.
class EditShortcuts : public QObject {
public:
    EditShortcuts(const MainMenu& menu, QObject* parent)
        : QObject(parent), m_actions{menu.Cut2, menu.Copy1, menu.Paste2, menu.Undo2} {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(
            QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        for (const QPointer<QAction>& action : m_actions) {
            if (action && action->isEnabled() && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The menu may go before the editor does.
    const std::array<QPointer<QAction>, 4> m_actions;
};

} // namespace

EditorCommands::EditorCommands(Workspace& ws, Desk& desk, const Controls& controls, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_ui(controls) {
    const MainMenu& menu = m_ui.menu;
    const std::pair<QAction*, void (EditorCommands::*)()> entries[] = {
        {menu.Cut2, &EditorCommands::Cut2Click},
        {menu.Cut1, &EditorCommands::Cut2Click},
        {menu.Copy1, &EditorCommands::Copy1Click},
        {menu.Copy2, &EditorCommands::Copy1Click},
        {menu.Paste2, &EditorCommands::Paste2Click},
        {menu.Paste1, &EditorCommands::Paste2Click},
        {menu.Undo2, &EditorCommands::Undo2Click},
        {menu.Undo1, &EditorCommands::Undo2Click},
        {menu.SelectAll1, &EditorCommands::SelectAll1Click},
        {menu.SelectAll2, &EditorCommands::SelectAll1Click},
        {menu.ToggleWordWrap1, &EditorCommands::ToggleWordWrap1Click},
        {menu.InsertFile1, &EditorCommands::InsertFile1Click},
    };
    for (const auto& [action, handler] : entries)
        if (action) connect(action, &QAction::triggered, this, handler);

    TSRichEdit* prgwin = m_ui.editor->prgwin();
    connect(prgwin, &TSRichEdit::selectionChange, this, &EditorCommands::prgwinSelectionChange);

    for (QMenu* shown : {menu.Edit2, menu.pop1})
        if (shown) connect(shown, &QMenu::aboutToShow, this, &EditorCommands::Edit2Click);
    // The shortcuts act without opening the menu, so the rule also follows every change it reads.
    connect(prgwin, &QPlainTextEdit::copyAvailable, this, &EditorCommands::Edit2Click);
    connect(prgwin, &QPlainTextEdit::undoAvailable, this, &EditorCommands::Edit2Click);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &EditorCommands::Edit2Click);
    prgwin->installEventFilter(new EditShortcuts(menu, this));

    if (EditorOptionsPage* options = m_ui.editorOptions) {
        connect(options, &EditorOptionsPage::backgroundColorClicked, this,
                &EditorCommands::SpeedButton1Click);
        connect(options, &EditorOptionsPage::fontColorClicked, this, &EditorCommands::SpeedButton2Click);
        connect(options, &EditorOptionsPage::fontClicked, this, &EditorCommands::SpeedButton3Click);
    }
}

int EditorCommands::caretLine(const StatusPanels& sbar) {
    bool ok = false;
    const int line = sbar.panelText(0).toInt(&ok);
    return ok && line > 0 ? line - 1 : 0;
}

void EditorCommands::Cut2Click() {
    m_ui.editor->prgwin()->cut();
}
void EditorCommands::Copy1Click() {
    m_ui.editor->prgwin()->copy();
}
void EditorCommands::Paste2Click() {
    m_ui.editor->prgwin()->paste();
}
void EditorCommands::Undo2Click() {
    m_ui.editor->prgwin()->undo();
}
void EditorCommands::SelectAll1Click() {
    m_ui.editor->prgwin()->selectAll();
}

void EditorCommands::Edit2Click() {
    const TSRichEdit* prgwin = m_ui.editor->prgwin();
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    const bool undo = prgwin->canUndo();
    const bool paste = clip && clip->hasText();
    const bool copy = prgwin->selLength() > 0;
    const auto set = [](QAction* action, bool on) {
        if (action) action->setEnabled(on);
    };
    const auto setMenu = [](QMenu* menu, bool on) {
        if (menu) menu->menuAction()->setEnabled(on);
    };
    const MainMenu& menu = m_ui.menu;
    set(menu.Undo2, undo);
    set(menu.Paste2, paste);
    set(menu.Copy1, copy);
    set(menu.Cut2, copy);
    setMenu(menu.AddKeyword2, copy);
    set(menu.Cut1, copy);
    set(menu.Copy2, copy);
    set(menu.Paste1, paste);
    set(menu.Undo1, undo);
    setMenu(menu.AddKeyword1, copy);
}

void EditorCommands::prgwinSelectionChange() {
    const TSRichEdit* prgwin = m_ui.editor->prgwin();
    StatusPanels* sbar = m_ui.sbar;
    const int start = prgwin->selStart();
    const int line = prgwin->lineFromChar(start);
    const int lineStart = prgwin->lineIndex(line);
    sbar->setPanelText(0, QString::number(line + 1));
    sbar->setPanelText(1, QString::number(start - lineStart + 1));
    sbar->setPanelText(2, QString::number(prgwin->lineCount()));
    sbar->setPanelText(3, prgwin->modified() ? QStringLiteral("Modified") : QStringLiteral("Current"));
}

void EditorCommands::ToggleWordWrap1Click() {
    m_ws.settings.wrapon = !m_ws.settings.wrapon;
    m_ui.sbar->setPanelText(6, m_ws.settings.wrapon ? QStringLiteral("Wrap ON") : QStringLiteral("Wrap OFF"));
    m_ui.editor->prgwin()->setWordWrap(m_ws.settings.wrapon);
}

void EditorCommands::InsertFile1Click() {
    const auto chosen = m_desk.openFile(fileset(0, QStringLiteral("Insert File"), SourceFilter));
    if (!chosen) return;
    int line = caretLine(*m_ui.sbar);
    QStringList lines;
    try {
        lines = readTextLines(*chosen);
    } catch (const IoError& e) {
        m_desk.showError(e.message());
        return;
    }
    TSRichEdit* prgwin = m_ui.editor->prgwin();
    // One undo step for the whole file.
    QTextCursor group(prgwin->document());
    group.beginEditBlock();
    int inserted = 0;
    for (const QString& text : lines) {
        if (prgwin->textLength() + int(text.size()) + 2 > prgwin->textLimit()) break;
        prgwin->insertLine(line++, text);
        ++inserted;
    }
    group.endEditBlock();
    if (inserted < lines.size())
        m_desk.showError(
            QStringLiteral("The editor holds at most %1 characters: %2 of the %3 lines of %4 were inserted.")
                .arg(prgwin->textLimit())
                .arg(inserted)
                .arg(lines.size())
                .arg(QDir::toNativeSeparators(*chosen)));
}

void EditorCommands::SpeedButton1Click() {
    kelvane::session::EditorLook& look = *m_ui.look;
    const auto chosen = m_desk.chooseColor(colorFromValue(look.background()));
    if (!chosen) return;
    m_ui.editor->prgwin()->setBackgroundColor(*chosen);
    look.setBackground(valueFromColor(*chosen));
}

void EditorCommands::SpeedButton2Click() {
    kelvane::session::EditorLook& look = *m_ui.look;
    const auto chosen = m_desk.chooseColor(colorFromValue(look.pickedColor()));
    if (!chosen) return;
    m_ui.editor->prgwin()->setFontColor(*chosen);
    look.pickTextColor(valueFromColor(*chosen));
}

void EditorCommands::SpeedButton3Click() {
    kelvane::session::EditorLook& look = *m_ui.look;
    const auto chosen =
        m_desk.chooseFont(FontChoice{fontFromSpec(look.font()), colorFromValue(look.pickedColor())});
    if (!chosen) return;
    const QFont& font = chosen->font;
    TSRichEdit* prgwin = m_ui.editor->prgwin();
    prgwin->setFont(font);
    prgwin->setFontColor(chosen->color);
    // A font given in pixels has no point size of its own; the matched font's size stands in.
    const int points = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    look.chooseFont({font.family(), points, styleBitsOf(font)}, valueFromColor(chosen->color));
}

} // namespace kelvane::editor
