/*
 * Wires the syntax style page, the colouring switch and the Add Keyword entries to one
 * SyntaxScheme and the editor. Choosing a type on the page shows that type's style from the
 * scheme, and edits on the page are written back to the scheme; m_showing stops the values being
 * shown from being stored. Colouring counts as on while m_highlighter points at a live object.
 * Once followChoices has run, the Edit menu entry and status panel 5 change EditorChoices, whose
 * colouringChanged comes back through setColouring. Each key press or release in the editor raises
 * a recolouring request for the caret line, which is read from status panel 0.
 */
#include "editor/SyntaxCommands.h"

#include "common/MenuEntry.h"
#include "common/StatusPanels.h"
#include "editor/CHighlighter.h"
#include "editor/EditorPage.h"
#include "editor/SyntaxPage.h"
#include "editor/TSRichEdit.h"
#include "session/EditorChoices.h"

#include <QAction>
#include <QMenu>

namespace kelvane::editor {

SyntaxCommands::SyntaxCommands(kelvane::common::Desk& desk, const Controls& controls, QObject* parent)
    : QObject(parent), m_desk(desk), m_ui(controls), m_scheme(*controls.scheme) {
    // Without a syntax page, nothing on the page is wired, and scheme style changes are not
    // followed either.
    if (SyntaxPage* page = m_ui.syntax) {
        connect(page, &SyntaxPage::typeSelected, this, &SyntaxCommands::showSelectedType);
        connect(page, &SyntaxPage::coloursChanged, this, &SyntaxCommands::storeColours);
        connect(page, &SyntaxPage::flagToggled, this, &SyntaxCommands::storeFlag);
        // A table read at start, or the built-in one left, shows on the page at once.
        connect(&m_scheme, &kelvane::session::SyntaxScheme::stylesChanged, this,
                &SyntaxCommands::showSelectedType);
    }
    if (m_ui.editor) {
        // Both handlers read the caret line from status panel 0, not from the editor.
        connect(m_ui.editor->prgwin(), &TSRichEdit::keyDown, this, &SyntaxCommands::prgwinKeyDown);
        connect(m_ui.editor->prgwin(), &TSRichEdit::keyUp, this, &SyntaxCommands::prgwinKeyUp);
    }
}

void SyntaxCommands::addColouringEntry(QMenu* popup) {
    // The entry is only added and disabled; nothing is connected to it.
    kelvane::common::addMenuEntry(popup, QStringLiteral("ToggleSyntaxColoring1"),
                                  tr("Toggle Syntax Coloring"))
        ->setEnabled(false);
}

void SyntaxCommands::addColouringSwitch(QMenu* edit) {
    // Beside Line Numbers, the other way the editor shows its text.
    m_switch =
        kelvane::common::addMenuEntry(edit, QStringLiteral("SyntaxColouring1"), tr("Syntax Colouring"));
    m_switch->setCheckable(true);
    // The check mark starts from the current state, whether or not followChoices has run yet.
    m_switch->setChecked(colouring());
    connect(m_switch, &QAction::triggered, this, [this](bool on) {
        // Once choices are followed, the click goes through them so that every view of the choice
        // updates; setColouring then arrives through colouringChanged.
        if (m_choices)
            m_choices->setColouring(on);
        else
            setColouring(on);
    });
}

void SyntaxCommands::followChoices(kelvane::session::EditorChoices& choices) {
    m_choices = &choices;
    connect(&choices, &kelvane::session::EditorChoices::colouringChanged, this,
            &SyntaxCommands::setColouring);
    if (m_ui.sbar)
        connect(m_ui.sbar, &kelvane::common::StatusPanels::panelActivated, this, [this](int panel) {
            // Any other panel is ignored, and so is panel 5 before followChoices has run.
            if (panel == SwitchPanel && m_choices) m_choices->setColouring(!m_choices->colouring());
        });
    // Brings the switch, the panel and the highlighter into line with the stored choice at once.
    setColouring(choices.colouring());
}

void SyntaxCommands::setColouring(bool on) {
    // setChecked does not emit QAction::triggered, so this never loops back into the switch's
    // handler.
    if (m_switch) m_switch->setChecked(on);
    if (m_ui.sbar) {
        m_ui.sbar->setPanelText(SwitchPanel, on ? tr("Syntax ON") : tr("Syntax OFF"));
        m_ui.sbar->setPanelChecked(SwitchPanel, on);
    }
    // The switch and the panel are refreshed on every call, even when the highlighter state
    // already matches or there is no editor.
    if (on == colouring() || !m_ui.editor) return;
    if (on)
        m_highlighter = new CHighlighter(m_scheme, m_ui.editor->prgwin());
    else
        delete m_highlighter; // takes its formats off the text
}

void SyntaxCommands::addKeywordEntries(QMenu* addKeyword, const QString& prefix) {
    for (int n = 1; n <= 3; ++n) {
        const QString entryName = prefix + QString::number(n);
        QAction* entry = kelvane::common::addMenuEntry(addKeyword, entryName, tr("List %1").arg(n));
        // The entry's full name is captured so that keywordListOf can pick out the list when the
        // entry is triggered.
        connect(entry, &QAction::triggered, this, [this, entryName] { List__1Click(entryName); });
    }
}

int SyntaxCommands::keywordListOf(const QString& entryName) {
    // Digits are tried in order 1, 2, 3, so "AddKey3" gives 3, and a name holding both 1 and 3
    // gives 1.
    for (int n = 1; n <= 3; ++n)
        if (entryName.contains(QChar(u'0' + n))) return n;
    return 0;
}

void SyntaxCommands::pntprg(int first, int last) {
    // The highlighter follows the document's own changes; listeners learn the request's lines.
    emit recolourRequested(first, last);
}

void SyntaxCommands::showSelectedType() {
    const int type = m_ui.syntax->selectedType();
    // -1 means no type is selected; the style arrays are indexed by type, so nothing is read.
    if (type < 0) return;
    // Each setter reports back through the store handlers, which let these pass: a half-shown
    // style stored would make the built-in scheme the user's without a change.
    const kelvane::session::StyleTable styles = m_scheme.shownStyles();
    const auto at = std::size_t(type);
    m_showing = true;
    // Every setter in showStyle fires a page signal at once; these come back into storeColours and
    // storeFlag while m_showing is still true.
    m_ui.syntax->showStyle(styles.fgindex[at], styles.bgindex[at], styles.italic[at], styles.bold[at],
                           styles.underline[at], styles.strikeout[at]);
    m_showing = false;
}

void SyntaxCommands::storeColours(int foreground, int background) {
    if (m_showing) return;
    // The colours go to the type selected now, read from the page rather than passed with the
    // signal.
    m_scheme.setColours(m_ui.syntax->selectedType(), foreground, background);
}

void SyntaxCommands::storeFlag(kelvane::session::SyntaxScheme::Flag flag, bool on) {
    if (m_showing) return;
    m_scheme.setFlag(flag, m_ui.syntax->selectedType(), on);
}

void SyntaxCommands::List__1Click(const QString& entryName) {
    m_scheme.addKeyword(keywordListOf(entryName), m_ui.editor->prgwin()->selText());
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
