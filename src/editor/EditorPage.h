#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QTabWidget;
class QFrame;
class QMenu;

namespace kelvane::session {
class JumpListModel;
}

namespace kelvane::editor {

class TSRichEdit;

// The "Editor" page: the current-file bar, the schema/functions pane, its splitter and the editor.
class EditorPage : public QWidget {
    Q_OBJECT
public:
    // The pane never gets narrower than this, and the editor keeps at least MinEditorWidth.
    static constexpr int MinJumpsWidth = 20;
    static constexpr int MinEditorWidth = 40;
    // How far one press of Left or Right moves the splitter when it has the focus.
    static constexpr int KeyStep = 8;

    // The state of a drag of Panel1. guideX is in the main window's coordinates.
    struct SplitterDrag {
        bool dragging = false;
        int startX = 0;
        int startWidth = 0;
        int guideX = -1;
        bool guideDrawn = false;
    };

    explicit EditorPage(QWidget* parent = nullptr);

    // The source editor "prgwin".
    TSRichEdit* prgwin() const { return m_prgwin; }

    // The current-file bar's text.
    void showCurrentFile(const QString& caption);
    // "fip" lists the schema's entries.
    void showSchema(const QStringList& entries);
    // The row selected in "fip" and its text; -1 and an empty text while none is.
    int selectedSchemaRow() const;
    QString selectedSchemaEntry() const;
    // The pop-up menus of "fip" and of the editor.
    void setPopupMenus(QMenu* schemaMenu, QMenu* editorMenu);

    // "funcs" shows the headers of list, following it as it changes.
    void showJumps(const kelvane::session::JumpListModel& list);
    // The row selected in "funcs", -1 while none is.
    int selectedFunction() const;

    // Shows or hides the pane together with its splitter.
    void setJumpsVisible(bool on);
    bool jumpsVisible() const;

    // The splitter's mouse handlers; x is relative to Panel1.
    void Panel1MouseDown(int x);
    void Panel1MouseMove(int x);
    void Panel1MouseUp(int x);

    const SplitterDrag& splitterDrag() const { return m_drag; }
    // The one-pixel guide line shown over the window while the splitter is dragged.
    QWidget* guideLine() const { return m_guide; }
    // Sets the pane's width, kept between MinJumpsWidth and what leaves the editor MinEditorWidth.
    void setJumpsWidth(int width);
    // Lets funcs scroll sideways over at least this many pixels, so long headers can be read in
    // the narrow pane.
    void setFuncsExtent(int pixels);

signals:
    // An entry of "funcs" was activated: a double click, or Return from the keyboard.
    void functionActivated();
    // An entry of "fip" was double-clicked.
    void schemaEntryActivated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int clampedJumpsWidth(int width) const;
    void eraseGuide();

    QLabel* Label1 = nullptr;
    QTabWidget* jumps = nullptr;
    QListWidget* fip = nullptr;
    QListWidget* funcs = nullptr;
    QFrame* Panel1 = nullptr;
    TSRichEdit* m_prgwin = nullptr;
    SplitterDrag m_drag;
    QPointer<QWidget> m_guide; // owned by the window it is drawn over
};

} // namespace kelvane::editor
