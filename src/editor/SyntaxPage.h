#pragma once

#include "session/SyntaxScheme.h"

#include <QWidget>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;

namespace kelvane::editor {

class ColorGrid;

// The "Syntax Coloring" page: the syntax types, their colours and font styles, and the three
// keyword lists.
class SyntaxPage : public QWidget {
    Q_OBJECT
public:
    explicit SyntaxPage(QWidget* parent = nullptr);

    // The keyword lists show scheme's lists and every edit goes into it.
    void showKeywords(kelvane::session::SyntaxScheme& scheme);
    // Index of the selected syntax type, -1 while none is selected.
    int selectedType() const;
    // Puts a type's style on the grid and the check boxes; each setter reports as a user's change.
    void showStyle(int foreground, int background, bool italic, bool bold, bool underline, bool strikeout);

signals:
    // The selected syntax type changed, by mouse or keyboard.
    void typeSelected();
    // The grid's foreground or background cell changed.
    void coloursChanged(int foreground, int background);
    // A font style box changed.
    void flagToggled(kelvane::session::SyntaxScheme::Flag flag, bool on);

private:
    QPlainTextEdit* memo(int n) const;

    QListWidget* cb = nullptr;
    ColorGrid* cg = nullptr;
    QCheckBox* c_it = nullptr;
    QCheckBox* c_bo = nullptr;
    QCheckBox* c_un = nullptr;
    QCheckBox* c_st = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPlainTextEdit* Memo3 = nullptr;
};

} // namespace kelvane::editor
