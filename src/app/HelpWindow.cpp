/*
 * Shows the guide's Markdown pages in a text browser that checks every clicked link, page load and
 * picture against guideLink before reading anything. The browser sits in a non-modal dialog with
 * back, forward, contents and close buttons and a status line. A refusal travels as the refused
 * signal to the status line, and a web or mail link travels as openOutside to the Desk. After each
 * page loads, headings get anchors and wide pictures are scaled, and only then is the page
 * scrolled to the requested fragment. showPlace sets the allowed folder before loading the first
 * page.
 */
#include "app/HelpWindow.h"

#include "app/GuideLinks.h"
#include "app/UserGuide.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <QVBoxLayout>

namespace kelvane::app {

GuideBrowser::GuideBrowser(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("guideBrowser"));
    setAccessibleName(tr("User Guide"));
    // Every activated link goes through the rule, none is opened by the browser itself.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &GuideBrowser::activate);
}

QUrl GuideBrowser::resolved(const QUrl& link) const {
    return link.isRelative() ? source().resolved(link) : link;
}

void GuideBrowser::activate(const QUrl& link) {
    const QUrl url = resolved(link);
    const GuideLink what = guideLink(url, m_folder);
    if (what.kind == GuideLinkKind::Desktop)
        emit openOutside(url);
    else if (what.kind == GuideLinkKind::Refused)
        emit refused(what.why);
    else
        setSource(url);
}

// Also reached for the pictures the document asks for while laying out a page. A refusal returns
// an empty variant, so the picture is simply not drawn.
QVariant GuideBrowser::loadResource(int type, const QUrl& name) {
    const GuideLink what = guideLink(resolved(name), m_folder);
    if (what.kind != GuideLinkKind::Follow) {
        // A Desktop link carries no reason text, so a generic line is written for it here; a web
        // picture is never fetched.
        emit refused(what.why.isEmpty()
                         ? tr("Not shown: %1 is not a file of the user guide.").arg(name.toDisplayString())
                         : what.why);
        return {};
    }
    return QTextBrowser::loadResource(type, name);
}

void GuideBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    // A page that is not followed leaves the one shown as it is.
    if (const GuideLink what = guideLink(resolved(name), m_folder); what.kind != GuideLinkKind::Follow) {
        emit refused(what.why.isEmpty()
                         ? tr("Not shown: %1 is not a file of the user guide.").arg(name.toDisplayString())
                         : what.why);
        return;
    }
    // The pages are Markdown whatever their links say.
    if (type == QTextDocument::UnknownResource && name.fileName().endsWith(QLatin1String(".md")))
        type = QTextDocument::MarkdownResource;
    QTextBrowser::doSetSource(name, type);
    // The order matters: anchors must exist before scrollToAnchor looks one up, and both passes
    // work on the document just loaded.
    nameHeadings();
    fitPictures();
    if (name.hasFragment()) scrollToAnchor(name.fragment());
}

void GuideBrowser::nameHeadings() {
    QTextDocument* doc = document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() <= 0 || block.text().isEmpty()) continue;
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat named;
        named.setAnchor(true);
        // The anchor name is headingAnchor of the heading's text, and scrollToAnchor later looks
        // up that same name.
        named.setAnchorNames({headingAnchor(block.text())});
        cursor.mergeCharFormat(named);
    }
    // Adding anchors changes the document, so the flag is reset to keep the loaded page from
    // counting as edited.
    doc->setModified(false);
}

void GuideBrowser::fitPictures() {
    QTextDocument* doc = document();
    // The room left for a picture is the viewport width minus the margin on both sides and two
    // more pixels; an 800-pixel viewport with a margin of 4 leaves 790.
    const double room = viewport()->width() - 2 * doc->documentMargin() - 2;
    // A viewport that is not yet laid out can be zero wide; pictures then keep their natural size.
    if (room <= 0) return;
    struct Picture {
        int position;
        int length;
        QTextImageFormat format;
    };
    // Positions are gathered in one pass and formats are set in a second, so the walk never runs
    // over fragments it is changing.
    QList<Picture> pictures;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment fragment = it.fragment(); fragment.charFormat().isImageFormat())
                pictures.append(
                    {fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
    for (Picture& picture : pictures) {
        // The picture is loaded through this class's own loadResource, so one outside the guide is
        // refused here too. The result may be an image or raw bytes.
        const QVariant loaded =
            loadResource(QTextDocument::ImageResource, source().resolved(QUrl(picture.format.name())));
        const QImage image = loaded.userType() == QMetaType::QImage ? loaded.value<QImage>()
                                                                    : QImage::fromData(loaded.toByteArray());
        if (image.isNull() || image.width() <= room) continue;
        // A screenshot is as wide as a screen: shown whole, scaled to the page.
        picture.format.setWidth(room);
        // The aspect ratio is kept: a 1600x900 image with 790 of room is shown 790 wide and
        // 444.375 high.
        picture.format.setHeight(image.height() * room / image.width());
        QTextCursor cursor(doc);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
    doc->setModified(false);
}

HelpWindow::HelpWindow(kelvane::common::Desk& desk, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(tr("Kelvane User Guide"));
    setModal(false);
    // Within a 1024x600 screen with its frame and the desktop's panel.
    resize(820, 520);
    m_browser = new GuideBrowser(this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("guideStatus"));
    m_status->setAccessibleName(tr("Link not followed"));
    m_status->setWordWrap(true);
    // With plain text, a refused URL in the reason line is shown as written and never read as
    // markup.
    m_status->setTextFormat(Qt::PlainText);
    m_status->hide();
    connect(m_browser, &GuideBrowser::refused, this, [this](const QString& why) {
        m_status->setText(why);
        m_status->show();
    });
    // The Desk is captured by reference, so it must outlive this window.
    connect(m_browser, &GuideBrowser::openOutside, this, [this, &desk](const QUrl& url) {
        m_status->clear();
        m_status->hide();
        desk.openUrl(url);
    });
    // A page that loads clears the reason left by an earlier refusal.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        m_status->clear();
        m_status->hide();
    });

    auto* back = new QPushButton(tr("&Back"), this);
    back->setObjectName(QStringLiteral("guideBack"));
    back->setAccessibleName(tr("Back"));
    auto* forward = new QPushButton(tr("&Forward"), this);
    forward->setObjectName(QStringLiteral("guideForward"));
    forward->setAccessibleName(tr("Forward"));
    auto* contents = new QPushButton(tr("&Contents"), this);
    contents->setObjectName(QStringLiteral("guideContents"));
    contents->setAccessibleName(tr("Contents"));
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("guideClose"));
    close->setAccessibleName(tr("Close"));
    for (QPushButton* button : {back, forward, contents, close})
        button->setAutoDefault(false);
    // Both start disabled because a fresh window has no history; the browser's signals enable them
    // later.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] {
        // m_start stays empty until showPlace runs, and until then the button does nothing.
        if (!m_start.isEmpty()) m_browser->setSource(QUrl::fromLocalFile(m_start));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* backKey = new QShortcut(QKeySequence::Back, this);
    connect(backKey, &QShortcut::activated, m_browser, &QTextBrowser::backward);
    auto* forwardKey = new QShortcut(QKeySequence::Forward, this);
    connect(forwardKey, &QShortcut::activated, m_browser, &QTextBrowser::forward);

    auto* row = new QHBoxLayout;
    row->addWidget(back);
    row->addWidget(forward);
    row->addWidget(contents);
    row->addStretch(1);
    row->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_browser, 1);
    column->addWidget(m_status);
    column->addLayout(row);
    setTabOrder(m_browser, back);
    setTabOrder(back, forward);
    setTabOrder(forward, contents);
    setTabOrder(contents, close);
}

QString HelpWindow::statusText() const {
    return m_status->text();
}

void HelpWindow::showPlace(const QString& file, const QString& anchor) {
    // The contents page is the guide's start file in the folder of the page shown, computed again
    // on every call.
    m_start = QFileInfo(file).dir().filePath(guideStartFile());
    // The file's folder becomes the only folder the browser may read, and it is set before the
    // load so the first page passes guideLink.
    m_browser->setGuideFolder(QFileInfo(file).absolutePath());
    // Shown first: a section is scrolled to in a laid-out view.
    show();
    raise();
    activateWindow();
    QUrl url = QUrl::fromLocalFile(file);
    if (!anchor.isEmpty()) url.setFragment(anchor);
    m_browser->setSource(url);
    m_browser->setFocus();
}

} // namespace kelvane::app
