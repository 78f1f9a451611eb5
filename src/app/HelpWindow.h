#pragma once

#include "common/Desk.h"

#include <QDialog>
#include <QTextBrowser>

class QLabel;
class QPushButton;

namespace kelvane::app {

// The guide's Markdown pages as a browser shows them: links between the pages and to a section of
// one (by its heading's anchor) are followed, pictures shown. Only what guideLink lets it follow is
// read; a web or mail link is handed on as openOutside, anything else refused as refused.
class GuideBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit GuideBrowser(QWidget* parent = nullptr);

    // The folder whose files the browser may read.
    void setGuideFolder(const QString& folder) { m_folder = folder; }
    // A resource the document asks for (a page, a picture), when guideLink follows it; else nothing.
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    // A web or mail link was activated.
    void openOutside(const QUrl& url);
    // A link, page or picture was not read; why says so.
    void refused(const QString& why);

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    // An activated link: followed, handed on or refused.
    void activate(const QUrl& link);
    // link resolved against the page shown.
    QUrl resolved(const QUrl& link) const;

    // Markdown gives its headings no anchors: each gets the one links use.
    void nameHeadings();
    // Pictures wider than the page are shown scaled to its width.
    void fitPictures();

    QString m_folder;
};

// The user guide's window: not modal, so the guide stays open beside the work; Esc closes it. Web
// and mail links open in the desktop's browser through the Desk; a link it does not follow is said
// on its status line.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(kelvane::common::Desk& desk, QWidget* parent = nullptr);

    // Shows file (a path in the guide's folder), at the section named anchor when it has one.
    void showPlace(const QString& file, const QString& anchor);
    // The browser, for what it shows.
    GuideBrowser* browser() const { return m_browser; }
    // The status line's text: why the last link was not followed; empty once a page shows.
    QString statusText() const;

private:
    GuideBrowser* m_browser = nullptr;
    QLabel* m_status = nullptr;
    QString m_start;
};

} // namespace kelvane::app
