/*
 * Wires the editor page's menus, status bar and option buttons to the program editor.
 * addEditEntries and addPopupEntries build two sets of clipboard entries, kept in m_editMenu and
 * m_popupMenu. Edit2Click enables both sets from the selection, the undo history and the
 * clipboard, whenever one of those changes and again when a menu opens. Selection changes write
 * the caret's line, column, line count and modified state into the status panels, and
 * InsertFile1Click reads the line back from panel 0 rather than from the editor. Colour and font
 * choices are applied to the editor first and then stored in the session's look.
 */
#include "editor/EditorCommands.h"

#include "base/TextFile.h"
#include "common/MenuEntry.h"
#include "common/SettingsValues.h"
#include "common/StatusPanels.h"
#include "editor/EditorOptionsPage.h"
#include "editor/EditorPage.h"
#include "editor/LongestLine.h"
#include "editor/TSRichEdit.h"
#include "session/EditorChoices.h"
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
    EditShortcuts(const std::array<QPointer<QAction>, 4>& actions, QObject* parent)
        : QObject(parent), m_actions(actions) {}

    // Ignoring a ShortcutOverride instead of accepting it tells Qt that the focused widget does
    // not want the key. The key then goes on to the shortcut map and fires the menu action.
    // Returning true keeps the editor from accepting the key itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped so that Ins and Del on the number pad match the same
        // shortcuts as the main keys.
        const QKeySequence pressed(
            QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        for (const QPointer<QAction>& action : m_actions) {
            // Only enabled, still-existing actions take the key; otherwise the editor keeps it, so
            // Ctrl+Del still deletes a word while nothing is selected.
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
    TSRichEdit* prgwin = m_ui.editor->prgwin();
    connect(prgwin, &TSRichEdit::selectionChange, this, &EditorCommands::prgwinSelectionChange);

    // The shortcuts act without opening the menu, so the rule also follows every change it reads.
    connect(prgwin, &QPlainTextEdit::copyAvailable, this, &EditorCommands::Edit2Click);
    // The signals' bool argument is dropped, because Edit2Click rereads every state itself.
    connect(prgwin, &QPlainTextEdit::undoAvailable, this, &EditorCommands::Edit2Click);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &EditorCommands::Edit2Click);

    // The options page may be absent, and then its three buttons are not wired.
    if (EditorOptionsPage* options = m_ui.editorOptions) {
        connect(options, &EditorOptionsPage::backgroundColorClicked, this,
                &EditorCommands::SpeedButton1Click);
        connect(options, &EditorOptionsPage::fontColorClicked, this, &EditorCommands::SpeedButton2Click);
        connect(options, &EditorOptionsPage::fontClicked, this, &EditorCommands::SpeedButton3Click);
    }
}

EditorCommands::EditEntries EditorCommands::addClipboardEntries(QMenu* menu,
                                                                const std::array<const char*, 6>& names,
                                                                const std::array<QKeySequence, 4>& shortcuts,
                                                                bool separated) {
    // Index n of names is the object name of the nth entry: cut, copy, paste, undo and select all,
    // then the Add Keyword submenu.
    const auto add = [menu, &names](std::size_t n, const QString& caption, const QKeySequence& shortcut) {
        return addMenuEntry(menu, QString::fromLatin1(names[n]), caption, shortcut);
    };
    EditEntries e;
    e.cut = add(0, tr("Cut"), shortcuts[0]);
    e.copy = add(1, tr("Copy"), shortcuts[1]);
    e.paste = add(2, tr("Paste"), shortcuts[2]);
    e.undo = add(3, tr("Undo"), shortcuts[3]);
    // Select All has no shortcut and no enabling rule, so it stays enabled.
    QAction* selectAll = add(4, tr("Select All"), QKeySequence());
    if (separated) menu->addSeparator();
    e.addKeyword = addSubmenu(menu, QString::fromLatin1(names[5]), tr("Add Keyword"));
    connect(e.cut, &QAction::triggered, this, &EditorCommands::Cut2Click);
    connect(e.copy, &QAction::triggered, this, &EditorCommands::Copy1Click);
    connect(e.paste, &QAction::triggered, this, &EditorCommands::Paste2Click);
    connect(e.undo, &QAction::triggered, this, &EditorCommands::Undo2Click);
    connect(selectAll, &QAction::triggered, this, &EditorCommands::SelectAll1Click);
    // The enabling rule runs again just before the menu shows, so it reflects the clipboard at
    // that moment.
    connect(menu, &QMenu::aboutToShow, this, &EditorCommands::Edit2Click);
    return e;
}

QMenu* EditorCommands::addEditEntries(QMenu* edit) {
    m_editMenu =
        addClipboardEntries(edit, {"Cut2", "Copy1", "Paste2", "Undo2", "SelectAll1", "AddKeyword2"},
                            {QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Insert),
                             QKeySequence(Qt::SHIFT | Qt::Key_Insert), QKeySequence(Qt::CTRL | Qt::Key_Z)},
                            true);
    // The filter holds only the edit menu's four actions. The popup's entries get no shortcuts ({}
    // in addPopupEntries), so they need no filter.
    m_ui.editor->prgwin()->installEventFilter(
        new EditShortcuts({m_editMenu.cut, m_editMenu.copy, m_editMenu.paste, m_editMenu.undo}, this));
    if (kelvane::session::EditorChoices* choices = m_ui.choices) {
        edit->addSeparator();
        QAction* numbers = addMenuEntry(edit, QStringLiteral("LineNumbers1"), tr("Line Numbers"));
        numbers->setCheckable(true);
        numbers->setChecked(choices->lineNumbers());
        TSRichEdit* prgwin = m_ui.editor->prgwin();
        // The editor starts with the stored choice. From then on the choices object is the single
        // source: a click sets it, and its change signal updates both the check mark and the
        // editor. setChecked does not emit triggered, so this loop does not feed back.
        prgwin->setLineNumbers(choices->lineNumbers());
        connect(numbers, &QAction::triggered, choices, &kelvane::session::EditorChoices::setLineNumbers);
        connect(choices, &kelvane::session::EditorChoices::lineNumbersChanged, numbers, &QAction::setChecked);
        connect(choices, &kelvane::session::EditorChoices::lineNumbersChanged, prgwin,
                &TSRichEdit::setLineNumbers);
    }
    return m_editMenu.addKeyword;
}

void EditorCommands::addWrapEntry(QMenu* popup) {
    connect(addMenuEntry(popup, QStringLiteral("ToggleWordWrap1"), tr("Toggle Word Wrap")),
            &QAction::triggered, this, &EditorCommands::ToggleWordWrap1Click);
}

QMenu* EditorCommands::addPopupEntries(QMenu* popup) {
    connect(addMenuEntry(popup, QStringLiteral("InsertFile1"), tr("Insert File")), &QAction::triggered, this,
            &EditorCommands::InsertFile1Click);
    m_popupMenu = addClipboardEntries(
        popup, {"Cut1", "Copy2", "Paste1", "Undo1", "SelectAll2", "AddKeyword1"}, {}, false);
    return m_popupMenu.addKeyword;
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
    // Cut, copy and Add Keyword all need a non-empty selection. Paste needs text on the clipboard,
    // not merely any data.
    const bool copy = prgwin->selLength() > 0;
    const auto set = [](QAction* action, bool on) {
        if (action) action->setEnabled(on);
    };
    const auto setMenu = [](QMenu* menu, bool on) {
        if (menu) menu->menuAction()->setEnabled(on);
    };
    // Entries of a menu not yet built are null, and the lambdas skip them.
    for (const EditEntries* e : {&m_editMenu, &m_popupMenu}) {
        set(e->undo, undo);
        set(e->paste, paste);
        set(e->copy, copy);
        set(e->cut, copy);
        setMenu(e->addKeyword, copy);
    }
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
    // The setting is flipped first, so the status panel and the editor both follow the stored
    // value.
    m_ws.settings().wrapon = !m_ws.settings().wrapon;
    m_ui.sbar->setPanelText(6,
                            m_ws.settings().wrapon ? QStringLiteral("Wrap ON") : QStringLiteral("Wrap OFF"));
    m_ui.editor->prgwin()->setWordWrap(m_ws.settings().wrapon);
}

void EditorCommands::InsertFile1Click() {
    const auto chosen = m_desk.openFile(fileset(0, QStringLiteral("Insert File"), SourceFilter));
    if (!chosen) return;
    // Insertion starts at the caret's line as the status bar shows it, and line++ keeps the file's
    // lines in order, one below another.
    int line = caretLine(*m_ui.sbar);
    QStringList lines;
    try {
        lines = readTextLines(*chosen);
    } catch (const IoError& e) {
        m_desk.showError(e.message());
        return;
    }
    // A file with a line too long is refused as a whole, before anything is inserted.
    if (const auto longest = LongestLine::of(lines); longest.tooLong()) {
        m_desk.showmsg(longest.message(*chosen), QStringLiteral("Line Too Long"), IconExclamation, ButtonsOk,
                       SoundNone);
        return;
    }
    TSRichEdit* prgwin = m_ui.editor->prgwin();
    // One undo step for the whole file.
    QTextCursor group(prgwin->document());
    group.beginEditBlock();
    int inserted = 0;
    for (const QString& text : lines) {
        // Stops at the first line that would take the text past textLimit, counting two characters
        // beyond the line's own. The lines before it stay inserted, inside the one undo step.
        if (prgwin->textLength() + int(text.size()) + 2 > prgwin->textLimit()) break;
        prgwin->insertLine(line++, text);
        ++inserted;
    }
    group.endEditBlock();
    // If the limit is reached at the 61st of 100 lines, for example, the message reports 60 of the
    // 100 lines.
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
    // A cancelled dialog changes nothing. Otherwise the editor is recoloured first and the value
    // is stored afterwards.
    if (!chosen) return;
    m_ui.editor->prgwin()->setBackgroundColor(*chosen);
    look.setBackground(valueFromColor(*chosen));
}

void EditorCommands::SpeedButton2Click() {
    kelvane::session::EditorLook& look = *m_ui.look;
    // The dialog starts from look.pickedColor, and the choice goes back through pickTextColor.
    const auto chosen = m_desk.chooseColor(colorFromValue(look.pickedColor()));
    if (!chosen) return;
    m_ui.editor->prgwin()->setFontColor(*chosen);
    look.pickTextColor(valueFromColor(*chosen));
}

void EditorCommands::SpeedButton3Click() {
    kelvane::session::EditorLook& look = *m_ui.look;
    // The font dialog is seeded with the stored font and the picked colour, and both the font and
    // its colour are applied from its answer.
    const auto chosen =
        m_desk.chooseFont(FontChoice{fontFromStored(look.font()), colorFromValue(look.pickedColor())});
    if (!chosen) return;
    const QFont& font = chosen->font;
    TSRichEdit* prgwin = m_ui.editor->prgwin();
    prgwin->setFont(font);
    prgwin->setFontColor(chosen->color);
    // A font given in pixels has no point size of its own; the matched font's size stands in.
    const int points = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    // The stored choice keeps family, point size and style bits along with the colour value.
    look.chooseFont({font.family(), points, styleBitsOf(font)}, valueFromColor(chosen->color));
}

} // namespace kelvane::editor
