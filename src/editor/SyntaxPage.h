#pragma once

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

    QListWidget* cb = nullptr;
    ColorGrid* cg = nullptr;
    QCheckBox* c_it = nullptr;
    QCheckBox* c_bo = nullptr;
    QCheckBox* c_un = nullptr;
    QCheckBox* c_st = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPlainTextEdit* Memo3 = nullptr;

    // Keyword list n (1..3).
    QPlainTextEdit* memo(int n) const;
    // Index of the selected syntax type, -1 while none is selected.
    int selectedType() const;
};

} // namespace kelvane::editor
