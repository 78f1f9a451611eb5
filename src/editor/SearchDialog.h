#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvane::editor {

// A modeless find dialog, or a find-and-replace dialog. The direction is always downwards and its
// controls are hidden and disabled; the match-case and whole-word options are offered but the
// search does not read them.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    enum Kind { Find, Replace };

    SearchDialog(Kind kind, QWidget* parent = nullptr);

    QString findText() const;
    void setFindText(const QString& text);
    QString replaceText() const;
    // Which of the two replace buttons was pressed last.
    bool replaceAllPressed() const { return m_replaceAll; }

signals:
    void findNext();
    // Replace or Replace All; replaceAllPressed() tells which.
    void replace();

private:
    QLineEdit* findEdit = nullptr;
    QLineEdit* replaceEdit = nullptr; // the replace dialog only
    QCheckBox* wholeWord = nullptr;
    QCheckBox* matchCase = nullptr;
    QGroupBox* direction = nullptr;
    QRadioButton* up = nullptr;
    QRadioButton* down = nullptr;
    QPushButton* findNextButton = nullptr;
    QPushButton* replaceButton = nullptr;    // the replace dialog only
    QPushButton* replaceAllButton = nullptr; // the replace dialog only
    QPushButton* cancelButton = nullptr;
    bool m_replaceAll = false;
};

} // namespace kelvane::editor
