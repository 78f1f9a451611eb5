#include "SyntaxPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace kelvane::editor {

SyntaxPage::SyntaxPage(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);

    cb = new QListWidget(this);
    cb->setObjectName(QStringLiteral("cb"));
    cb->addItems({tr("Comments"), tr("Strings"), tr("Includes"), tr("Keywords 1"), tr("Keywords 2"),
                  tr("Keywords 3")});
    auto* typesLabel = new QLabel(tr("Syntax Types"), this);
    typesLabel->setBuddy(cb);
    grid->addWidget(typesLabel, 0, 0);
    grid->addWidget(cb, 1, 0);

    QPlainTextEdit** memos[] = {&Memo1, &Memo2, &Memo3};
    for (int i = 0; i < 3; ++i) {
        auto* memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("Memo%1").arg(i + 1));
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setTabChangesFocus(true);
        auto* label = new QLabel(tr("Keywords List %1").arg(i + 1), this);
        label->setBuddy(memo);
        grid->addWidget(label, 0, i + 1);
        grid->addWidget(memo, 1, i + 1);
        *memos[i] = memo;
    }
    grid->setRowStretch(1, 1);
}

QPlainTextEdit* SyntaxPage::memo(int n) const {
    switch (n) {
    case 1: return Memo1;
    case 2: return Memo2;
    case 3: return Memo3;
    default: return nullptr;
    }
}

} // namespace kelvane::editor
