#pragma once

#include <QWidget>

class QListWidget;
class QPlainTextEdit;

namespace kelvane::editor {

// The "Syntax Coloring" page: the syntax types and the three keyword lists.
class SyntaxPage : public QWidget {
    Q_OBJECT
public:
    explicit SyntaxPage(QWidget* parent = nullptr);

    QListWidget* cb = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPlainTextEdit* Memo3 = nullptr;

    // Keyword list n (1..3).
    QPlainTextEdit* memo(int n) const;
};

} // namespace kelvane::editor
