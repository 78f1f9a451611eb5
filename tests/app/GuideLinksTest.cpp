/*
 * Checks how a link in the user guide window is treated. The pure rule guideLink takes a URL and
 * the guide folder and returns a kind (Follow, Desktop or Refused) and, for a refusal, a one-line
 * reason. The window fixture then drives a real HelpWindow through HelpCommands over the same kind
 * of folder. A refused link must leave the page and its text unchanged and put the reason on the
 * status line. A web link must land in desk.openedUrls, and a followed page must clear the status
 * line. Every case builds its own temporary folder tree with GuideFolder, so absolute paths are
 * only known at run time.
 */
#include "app/GuideLinks.h"
#include "ProgramFixture.h"

#include "app/HelpCommands.h"
#include "app/HelpWindow.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

using kelvane::app::GuideBrowser;
using kelvane::app::GuideFileLimit;
using kelvane::app::guideLink;
using kelvane::app::GuideLinkKind;
using kelvane::app::GuidePage;
using kelvane::app::HelpCommands;
using kelvane::app::HelpWindow;

namespace {

// A guide folder of the test's own: pages, a picture folder, a named pipe, sparse files at the size
// limit and one byte over it, a link out of the folder; and a file beside the folder.
class GuideFolder {
public:
    // Each step uses EXPECT, so a failed step is recorded and building goes on; later cases then
    // show which entry is missing.
    GuideFolder() {
        EXPECT_TRUE(m_root.isValid());
        // A single mkpath creates both guide and guide/pics under the temporary root.
        EXPECT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("guide/pics")));
        write(QStringLiteral("guide/user-guide.md"),
              "# Start\n\n[next](next.md) [web](https://example.org/)\n");
        write(QStringLiteral("guide/next.md"), "# Next\n\nThe next page.\n");
        write(QStringLiteral("guide/pics/a.png"), "not really a picture");
        write(QStringLiteral("beside.md"), "# Beside\n");
        // These three bracket the size rule. limit.md has exactly GuideFileLimit bytes and over.md
        // one byte more. huge.md has 100 × 1024 × 1024 = 104857600 bytes, which is the number its
        // refusal text must quote.
        sized(QStringLiteral("guide/limit.md"), GuideFileLimit);
        sized(QStringLiteral("guide/over.md"), GuideFileLimit + 1);
        sized(QStringLiteral("guide/huge.md"), 100LL * 1024 * 1024);
        // A FIFO blocks a reader until a writer appears, so any code that opened it to read would
        // hang; the window test relies on it being refused before that.
        EXPECT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("guide/pipe.md"))).constData(), 0644), 0);
        // An absolute link inside the folder whose target, beside.md, lies outside it; a check on
        // the link's own path alone would pass it.
        EXPECT_TRUE(QFile::link(path(QStringLiteral("beside.md")), path(QStringLiteral("guide/out.md"))));
        // A relative target resolves against the link's own directory, so alias.md points to
        // guide/next.md and stays inside.
        EXPECT_TRUE(QFile::link(QStringLiteral("next.md"), path(QStringLiteral("guide/alias.md"))));
        EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("guide/zero.md"))));
    }
    // Paths are relative to the temporary root, not to the guide, hence the "guide/" prefix in
    // every case.
    QString path(const QString& relative) const { return QDir(m_root.path()).filePath(relative); }
    QString folder() const { return path(QStringLiteral("guide")); }
    QUrl url(const QString& relative) const { return QUrl::fromLocalFile(path(relative)); }

private:
    void write(const QString& relative, const QByteArray& bytes) {
        QFile file(path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void sized(const QString& relative, qint64 size) {
        QFile file(path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // resize only extends the file's length, so the 100 MB file costs no real disk space.
        EXPECT_TRUE(file.resize(size)); // sparse: no disk taken
    }
    // QTemporaryDir removes the whole tree, pipe and links included, when the GuideFolder is
    // destroyed.
    QTemporaryDir m_root;
};

// url and why are functions of the folder because both contain the temporary path, which exists
// only once the folder is built.
struct LinkCase {
    const char* what;
    std::function<QUrl(const GuideFolder&)> url;
    GuideLinkKind kind;
    std::function<QString(const GuideFolder&)> why; // the refusal's line
};

// The reason helpers format the URL with toDisplayString, the same form the refusal lines must
// match.
QString notFile(const QUrl& url) {
    return QStringLiteral("Not followed: %1 is not a file.").arg(url.toDisplayString());
}
QString outside(const QUrl& url) {
    return QStringLiteral("Not followed: %1 is outside the user guide's folder.").arg(url.toDisplayString());
}
QString neither(const char* url) {
    return QStringLiteral("Not followed: %1 is neither a page of the user guide nor a web or mail link.")
        .arg(QString::fromLatin1(url));
}

// The link rule: the guide's regular files up to the limit are followed, web and mail links go to
// the desktop, everything else is refused with its reason.
TEST(GuideLinks, WhatTheWindowDoesWithEachLink) {
    // One folder serves every case; no case changes it.
    const GuideFolder g;
    // An empty reason is expected for Follow and Desktop results.
    const auto none = [](const GuideFolder&) { return QString(); };
    // Wraps a fixed URL that does not depend on the folder's location.
    const auto at = [](const char* url) {
        return [url](const GuideFolder&) { return QUrl(QString::fromLatin1(url)); };
    };
    const auto file = [](const char* relative) {
        return [relative](const GuideFolder& f) { return f.url(QString::fromLatin1(relative)); };
    };
    const LinkCase cases[] = {
        {"a page", file("guide/next.md"), GuideLinkKind::Follow, none},
        {"a page's section",
         [](const GuideFolder& f) { return QUrl(f.url("guide/next.md").toString() + "#next"); },
         GuideLinkKind::Follow, none},
        {"a picture in a folder of the guide", file("guide/pics/a.png"), GuideLinkKind::Follow, none},
        {"a link to a page of the guide", file("guide/alias.md"), GuideLinkKind::Follow, none},
        {"a page as large as a page may be", file("guide/limit.md"), GuideLinkKind::Follow, none},
        {"one byte larger", file("guide/over.md"), GuideLinkKind::Refused,
         [](const GuideFolder& f) {
             // The text requires GuideFileLimit to be 8388608: over.md is that size plus one,
             // 8388609.
             return QStringLiteral(
                        "Not followed: %1 is 8388609 bytes, more than the 8388608 a page of the user "
                        "guide may have.")
                 .arg(f.url("guide/over.md").toDisplayString());
         }},
        {"a 100 MB page", file("guide/huge.md"), GuideLinkKind::Refused,
         [](const GuideFolder& f) {
             // 100 × 1024 × 1024 = 104857600 bytes, refused against the same 8388608 limit.
             return QStringLiteral(
                        "Not followed: %1 is 104857600 bytes, more than the 8388608 a page of the user "
                        "guide may have.")
                 .arg(f.url("guide/huge.md").toDisplayString());
         }},
        {"a named pipe", file("guide/pipe.md"), GuideLinkKind::Refused,
         [](const GuideFolder& f) { return notFile(f.url("guide/pipe.md")); }},
        {"the guide's own folder", file("guide/pics"), GuideLinkKind::Refused,
         [](const GuideFolder& f) { return notFile(f.url("guide/pics")); }},
        {"a page that is not there", file("guide/gone.md"), GuideLinkKind::Refused,
         [](const GuideFolder& f) {
             // A missing file gets its own reason, distinct from "not a file".
             return QStringLiteral("Not followed: %1 does not exist.")
                 .arg(f.url("guide/gone.md").toDisplayString());
         }},
        {"a file beside the folder", file("beside.md"), GuideLinkKind::Refused,
         [](const GuideFolder& f) { return outside(f.url("beside.md")); }},
        {"up and out by ..",
         [](const GuideFolder& f) { return QUrl::fromLocalFile(f.folder() + "/../beside.md"); },
         GuideLinkKind::Refused,
         [](const GuideFolder& f) { return outside(QUrl::fromLocalFile(f.folder() + "/../beside.md")); }},
        {"a link in the folder to a file out of it", file("guide/out.md"), GuideLinkKind::Refused,
         [](const GuideFolder& f) { return outside(f.url("guide/out.md")); }},
        {"a link in the folder to /dev/zero", file("guide/zero.md"), GuideLinkKind::Refused,
         [](const GuideFolder& f) { return outside(f.url("guide/zero.md")); }},
        {"file:///dev/zero", at("file:///dev/zero"), GuideLinkKind::Refused,
         [](const GuideFolder&) { return outside(QUrl(QStringLiteral("file:///dev/zero"))); }},
        {"the guide folder's name as a prefix",
         [](const GuideFolder& f) { return QUrl::fromLocalFile(f.folder() + "-other/x.md"); },
         GuideLinkKind::Refused,
         [](const GuideFolder& f) {
             // guide-other shares the guide folder's path as a string prefix. The expected reason
             // is absence, not "outside", so a plain prefix match must not count it as inside.
             return QStringLiteral("Not followed: %1 does not exist.")
                 .arg(QUrl::fromLocalFile(f.folder() + "-other/x.md").toDisplayString());
         }},
        {"http", at("http://example.org/yaroze"), GuideLinkKind::Desktop, none},
        {"https", at("https://example.org/"), GuideLinkKind::Desktop, none},
        {"HTTPS in capitals", at("HTTPS://example.org/"), GuideLinkKind::Desktop, none},
        {"mailto", at("mailto:kelvane-bugs@kelvane.org"), GuideLinkKind::Desktop, none},
        {"ftp", at("ftp://example.org/x.md"), GuideLinkKind::Refused,
         [](const GuideFolder&) { return neither("ftp://example.org/x.md"); }},
        {"javascript", at("javascript:alert(1)"), GuideLinkKind::Refused,
         [](const GuideFolder&) { return neither("javascript:alert(1)"); }},
        {"data", at("data:text/plain,hello"), GuideLinkKind::Refused,
         [](const GuideFolder&) { return neither("data:text/plain,hello"); }},
        {"a file on another host", at("file://server/share/x.md"), GuideLinkKind::Refused,
         [](const GuideFolder&) { return neither("file://server/share/x.md"); }},
    };
    // Every case runs against the same folder; the case's text is printed on a mismatch.
    for (const LinkCase& c : cases) {
        const kelvane::app::GuideLink got = guideLink(c.url(g), g.folder());
        // Both kinds are compared as int so a mismatch prints as a number.
        EXPECT_EQ(int(got.kind), int(c.kind)) << c.what;
        EXPECT_EQ(got.why, c.why(g)) << c.what;
    }
}

// The window with a guide of the test's own: a link it does not follow leaves the page as it was
// and says why on the status line, at once (a named pipe does not block it, nor /dev/zero, nor a
// 100 MB page); a web link goes to the desktop's browser; a page of the guide is shown.
class GuideWindow : public ProgramFixture {
protected:
    // The program must be started before HelpCommands is built, since HelpCommands takes &ide().
    // openGuide(Whole) must open a window, or every test would dereference null.
    void SetUp() override {
        ProgramFixture::SetUp();
        start();
        help = std::make_unique<HelpCommands>(desk, &ide(), guide.folder());
        help->openGuide(GuidePage::Whole);
        ASSERT_NE(help->helpWindow(), nullptr);
    }
    // help is reset before the base TearDown because it holds a pointer into the program that
    // TearDown releases.
    void TearDown() override {
        help.reset();
        ProgramFixture::TearDown();
    }
    HelpWindow* window() { return help->helpWindow(); }
    GuideBrowser* browser() { return window()->browser(); }

    // guide is declared before help, so the folder outlives the window at destruction.
    GuideFolder guide;
    std::unique_ptr<HelpCommands> help;
};

TEST_F(GuideWindow, LinksItDoesNotFollowAreSaidAndThePageStays) {
    // The start page and its text are captured so each refusal can be checked as changing neither.
    const QUrl start = browser()->source();
    ASSERT_EQ(start.fileName(), QStringLiteral("user-guide.md"));
    const QString text = browser()->toPlainText();
    // Relative links resolve against the current page's folder; pipe, device link, 100 MB file and
    // ".." escape must each return at once with a reason.
    for (const char* link : {"pipe.md", "zero.md", "huge.md", "../beside.md"}) {
        emit browser()->anchorClicked(QUrl(QString::fromLatin1(link)));
        EXPECT_EQ(browser()->source(), start) << link;
        EXPECT_EQ(browser()->toPlainText(), text) << link;
        EXPECT_TRUE(window()->statusText().startsWith(QStringLiteral("Not followed: "))) << link;
    }
    // An absolute device URL gets the exact "outside" line.
    emit browser()->anchorClicked(QUrl(QStringLiteral("file:///dev/zero")));
    EXPECT_EQ(window()->statusText(),
              QStringLiteral("Not followed: file:///dev/zero is outside the user guide's folder."));
    // Asked for directly, as Back and Forward would, it is refused all the same.
    browser()->setSource(guide.url(QStringLiteral("guide/pipe.md")));
    // setSource called directly is refused just as a clicked link is: the page stays and the
    // status says why.
    EXPECT_EQ(browser()->source(), start);
    EXPECT_EQ(
        window()->statusText(),
        QStringLiteral("Not followed: %1 is not a file.").arg(guide.url("guide/pipe.md").toDisplayString()));

    // A web link is handed to the desktop once, and the guide page itself does not move.
    emit browser()->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    EXPECT_EQ(desk.openedUrls, QVector<QUrl>{QUrl(QStringLiteral("https://example.org/"))});
    EXPECT_EQ(browser()->source(), start);

    // A page of the guide is shown, and showing it empties the status line.
    emit browser()->anchorClicked(QUrl(QStringLiteral("next.md")));
    EXPECT_EQ(browser()->source().fileName(), QStringLiteral("next.md"));
    EXPECT_EQ(window()->statusText(), QString()) << "a page shown clears the line";
    EXPECT_TRUE(desk.boxes.isEmpty());
}

// A picture the page names outside the guide, or a device, is not read: the page shows without it.
TEST_F(GuideWindow, APictureOutsideTheGuideIsNotRead) {
    // Image loads go through the same rule: a device outside the folder yields a null resource and
    // is never read.
    EXPECT_TRUE(browser()
                    ->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///dev/zero")))
                    .isNull());
    // A pipe inside the folder is refused for not being a file, so loading does not block.
    EXPECT_TRUE(
        browser()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pipe.md"))).isNull());
    // A picture file inside a subfolder of the guide is read, so the result is not null.
    EXPECT_FALSE(
        browser()->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pics/a.png"))).isNull());
}

} // namespace
