#include "EditorCommands.h"

#include "EditorOptionsPage.h"
#include "EditorPage.h"
#include "SettingsValues.h"
#include "StatusPanels.h"
#include "TSRichEdit.h"
#include "TextFile.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>

namespace kelvane::editor {

using namespace kelvane::common;

namespace {

// An event filter object that lets the Edit menu's shortcuts reach the menu while the editor has
// the focus: the editor would otherwise keep Ctrl+Del (delete a word) and the others for itself.
class EditShortcuts : public QObject {
public:
    EditShortcuts(QMainWindow* window, QObject* parent) : QObject(parent), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(
            QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        for (const char* name : {"Cut2", "Copy1", "Paste2", "Undo2"}) {
            const QAction* action = m_window->findChild<QAction*>(QString::fromLatin1(name));
            if (action && action->isEnabled() && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QMainWindow* m_window;
};

} // namespace

EditorCommands::EditorCommands(Workspace& ws, Desk& desk, const Controls& controls, QObject* parent)
    : QObject(parent), m_ws(ws), m_desk(desk), m_ui(controls) {
    auto wire = [this](const char* name, void (EditorCommands::*handler)()) {
        if (QAction* found = action(name)) connect(found, &QAction::triggered, this, handler);
    };
    wire("Cut2", &EditorCommands::Cut2Click);
    wire("Cut1", &EditorCommands::Cut2Click);
    wire("Copy1", &EditorCommands::Copy1Click);
    wire("Copy2", &EditorCommands::Copy1Click);
    wire("Paste2", &EditorCommands::Paste2Click);
    wire("Paste1", &EditorCommands::Paste2Click);
    wire("Undo2", &EditorCommands::Undo2Click);
    wire("Undo1", &EditorCommands::Undo2Click);
    wire("SelectAll1", &EditorCommands::SelectAll1Click);
    wire("SelectAll2", &EditorCommands::SelectAll1Click);
    wire("ToggleWordWrap1", &EditorCommands::ToggleWordWrap1Click);
    wire("InsertFile1", &EditorCommands::InsertFile1Click);

    TSRichEdit* prgwin = m_ui.editor->prgwin;
    connect(prgwin, &TSRichEdit::selectionChange, this, &EditorCommands::prgwinSelectionChange);

    for (QMenu* menu : {m_ui.editMenu, m_ui.pop1})
        if (menu) connect(menu, &QMenu::aboutToShow, this, &EditorCommands::Edit2Click);
    // The shortcuts act without opening the menu, so the rule also follows every change it reads.
    connect(prgwin, &QPlainTextEdit::copyAvailable, this, &EditorCommands::Edit2Click);
    connect(prgwin, &QPlainTextEdit::undoAvailable, this, &EditorCommands::Edit2Click);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &EditorCommands::Edit2Click);
    prgwin->installEventFilter(new EditShortcuts(m_ui.window, this));

    if (EditorOptionsPage* options = m_ui.editorOptions) {
        connect(options->SpeedButton1, &QAbstractButton::clicked, this, &EditorCommands::SpeedButton1Click);
        connect(options->SpeedButton2, &QAbstractButton::clicked, this, &EditorCommands::SpeedButton2Click);
        connect(options->SpeedButton3, &QAbstractButton::clicked, this, &EditorCommands::SpeedButton3Click);
    }
}

QAction* EditorCommands::action(const char* name) const {
    return m_ui.window->findChild<QAction*>(QString::fromLatin1(name));
}

int EditorCommands::caretLine(const StatusPanels& sbar) {
    bool ok = false;
    const int line = sbar.panelText(0).toInt(&ok);
    return ok && line > 0 ? line - 1 : 0;
}

void EditorCommands::Cut2Click() {
    m_ui.editor->prgwin->cut();
}
void EditorCommands::Copy1Click() {
    m_ui.editor->prgwin->copy();
}
void EditorCommands::Paste2Click() {
    m_ui.editor->prgwin->paste();
}
void EditorCommands::Undo2Click() {
    m_ui.editor->prgwin->undo();
}
void EditorCommands::SelectAll1Click() {
    m_ui.editor->prgwin->selectAll();
}

void EditorCommands::Edit2Click() {
    const TSRichEdit* prgwin = m_ui.editor->prgwin;
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    const bool undo = prgwin->canUndo();
    const bool paste = clip && clip->hasText();
    const bool copy = prgwin->selLength() > 0;
    auto set = [this](const char* name, bool on) {
        if (QAction* found = action(name)) found->setEnabled(on);
    };
    auto setMenu = [this](const char* name, bool on) {
        if (auto* menu = m_ui.window->findChild<QMenu*>(QString::fromLatin1(name)))
            menu->menuAction()->setEnabled(on);
    };
    set("Undo2", undo);
    set("Paste2", paste);
    set("Copy1", copy);
    set("Cut2", copy);
    setMenu("AddKeyword2", copy);
    set("Cut1", copy);
    set("Copy2", copy);
    set("Paste1", paste);
    set("Undo1", undo);
    setMenu("AddKeyword1", copy);
}

void EditorCommands::prgwinSelectionChange() {
    const TSRichEdit* prgwin = m_ui.editor->prgwin;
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
    m_ui.editor->prgwin->setWordWrap(m_ws.settings.wrapon);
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
    TSRichEdit* prgwin = m_ui.editor->prgwin;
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
    EditorOptionsPage* options = m_ui.editorOptions;
    const auto chosen = m_desk.chooseColor(EditorOptionsPage::labelBackground(options->Label4));
    if (!chosen) return;
    m_ui.editor->prgwin->setBackgroundColor(*chosen);
    for (QLabel* label : {options->Label4, options->Label3, options->Label12})
        EditorOptionsPage::setLabelColors(label, *chosen, EditorOptionsPage::labelTextColor(label));
    m_ws.settings.bgcolor = valueFromColor(*chosen);
}

void EditorCommands::SpeedButton2Click() {
    EditorOptionsPage* options = m_ui.editorOptions;
    const auto chosen = m_desk.chooseColor(EditorOptionsPage::labelTextColor(options->Label4));
    if (!chosen) return;
    m_ui.editor->prgwin->setFontColor(*chosen);
    for (QLabel* label : {options->Label4, options->Label12})
        EditorOptionsPage::setLabelColors(label, EditorOptionsPage::labelBackground(label), *chosen);
}

void EditorCommands::SpeedButton3Click() {
    EditorOptionsPage* options = m_ui.editorOptions;
    options->fd1.color = EditorOptionsPage::labelTextColor(options->Label4);
    const auto chosen = m_desk.chooseFont(options->fd1);
    if (!chosen) return;
    options->fd1 = *chosen;
    const QFont& font = chosen->font;
    options->Label7->setText(font.family());
    TSRichEdit* prgwin = m_ui.editor->prgwin;
    prgwin->setFont(font);
    prgwin->setFontColor(chosen->color);
    options->Label12->setFont(font);
    EditorOptionsPage::setLabelColors(options->Label12, EditorOptionsPage::labelBackground(options->Label12),
                                      chosen->color);
    SettingsRecord& rec = m_ws.settings;
    rec.setFontname(font.family());
    rec.fontstyle = styleBitsOf(font);
    // A font given in pixels has no point size of its own; the matched font's size stands in.
    rec.fontsize = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    rec.fontcolor = valueFromColor(chosen->color);
}

} // namespace kelvane::editor
