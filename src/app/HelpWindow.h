#pragma once

#include <QDialog>
#include <QTextBrowser>

class QPushButton;

namespace kelvane::app {

// The guide's Markdown pages as a browser shows them: links between the pages and to a section of
// one (by its heading's anchor) are followed, pictures shown.
class GuideBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit GuideBrowser(QWidget* parent = nullptr);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    // Markdown gives its headings no anchors: each gets the one links use.
    void nameHeadings();
    // Pictures wider than the page are shown scaled to its width.
    void fitPictures();
};

// The user guide's window: not modal, so the guide stays open beside the work; Esc closes it.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows file (a path in the guide's folder), at the section named anchor when it has one.
    void showPlace(const QString& file, const QString& anchor);
    // The browser, for what it shows.
    GuideBrowser* browser() const { return m_browser; }

private:
    GuideBrowser* m_browser = nullptr;
    QString m_start;
};

} // namespace kelvane::app
