#pragma once

#include "yaroze/ConsoleTag.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace kelvane::yaroze {

// The "Yaroze Dir" sub-page (TabSheet10): the target's directory listing. A view: the commands
// give it the listing and the current directory; a press or a double click comes out of its
// signals.
class YarozeDirPage : public QWidget {
    Q_OBJECT
public:
    explicit YarozeDirPage(QWidget* parent = nullptr);

    // While a request runs, the listing's first line says so.
    bool requestShown() const;
    void showRequest();
    void removeRequest();
    // The listing's lines replace what it showed; clearListing() empties it.
    void showListing(const QStringList& lines);
    void clearListing();
    void showCurrentDirectory(const QString& directory);

signals:
    // "Get Directory List" (its tag).
    void commandChosen(kelvane::yaroze::ConsoleTag tag);
    // A double click on a line: the selected line's text; the listing is to be asked for again
    // (refreshTag) once the line has been acted on.
    void lineChosen(const QString& line, kelvane::yaroze::ConsoleTag refreshTag);

private:
    QPushButton* SpeedButton8 = nullptr; // "Get Directory List", Tag 2
    QListWidget* dirbox = nullptr;       // Tag 2 for its double click
    QLabel* Label29 = nullptr;           // "Current Directory:"
    QLabel* Label28 = nullptr;           // the target's current directory
};

} // namespace kelvane::yaroze
