/*
 * Tests the about window's "show on activation" check box and its "about.dat" file, a connect
 * asked for after an activation, where the user guide is found and how its headings get anchors,
 * and the Help window. ProgramFixture starts the program against a test desk that records each box
 * and counts modal windows. AboutCheckBox adds a restart that keeps the program's files. Help
 * shows the main window and reaches the help window through HelpCommands. The tests drive the
 * widgets through their object names.
 */
#include "ProgramFixture.h"
#include "SimulatorProcess.h"

#include "app/AboutPreference.h"
#include "app/HelpCommands.h"
#include "app/HelpWindow.h"
#include "app/TfrmAboutbox.h"
#include "app/UserGuide.h"
#include "base/TextFile.h"
#include "common/Tfprog.h"
#include "yaroze/Tf_comm.h"
#include "yaroze/YarozeDirPage.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextImageFormat>

using namespace kelvane::app;
using namespace kelvane::common;

namespace {

// The about window's check box: activation shows the window only while it is ticked, the choice
// lives in "about.dat" of its own and defs.dat stays as it was.
class AboutCheckBox : public ProgramFixture {
protected:
    TfrmAboutbox* about() { return only<TfrmAboutbox>(); }
    QCheckBox* box() { return about()->findChild<QCheckBox*>(QStringLiteral("ShowOnActivation")); }
    // The program is dropped first, then the recorded boxes are cleared, so only the next start's
    // boxes are counted.
    void restart() {
        program.reset();
        desk.boxes.clear();
        start();
    }
};

TEST_F(AboutCheckBox, TheBoxDecidesWhetherActivationShowsItAndIsKeptInAFileOfItsOwn) {
    start();
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->text(), QStringLiteral("Show this window when Kelvane becomes active"));
    EXPECT_EQ(box()->accessibleName(), box()->text());
    EXPECT_EQ(box()->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    EXPECT_TRUE(box()->isChecked());
    // Kept to check at the end that the choice never touched "defs.dat".
    const QByteArray defsAtStart = readBytes(programFile("defs.dat"));
    ASSERT_EQ(defsAtStart.size(), 80);

    // A running count: each expected showing adds one to it.
    int shown = desk.modalsShown;
    ide().FormActivate();
    EXPECT_EQ(desk.modalsShown, ++shown) << "ticked: activation shows it";

    // The user unticks it from the keyboard while the window is up.
    desk.inModal = [](QDialog& dialog) {
        auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("ShowOnActivation"));
        check->setFocus();
        QTest::keyClick(check, Qt::Key_Space);
        dialog.accept();
    };
    child<QAction>("About1")->trigger();
    EXPECT_EQ(desk.modalsShown, ++shown);
    desk.inModal = nullptr;
    EXPECT_FALSE(box()->isChecked());

    // Marked connected so the test can check that activation clears the mark even when nothing is
    // shown.
    ide().workspace().setConnected(true);
    ide().FormActivate();
    EXPECT_EQ(desk.modalsShown, shown) << "unticked: activation does not show it";
    EXPECT_FALSE(ide().workspace().connected()) << "every activation still clears the connected mark";
    // Showing and hiding the progress window is another activation, and still shows nothing.
    program->fprog().show();
    program->fprog().hide();
    EXPECT_EQ(desk.modalsShown, shown);
    child<QAction>("About1")->trigger();
    EXPECT_EQ(desk.modalsShown, ++shown) << "File > About always shows it";

    ASSERT_TRUE(ide().FormClose());
    // The unticked choice is written as "0" with a CR LF ending.
    EXPECT_EQ(readBytes(programFile("about.dat")), QByteArray("0\r\n"));
    EXPECT_EQ(readBytes(programFile("defs.dat")), defsAtStart);

    // The next start keeps the choice; ticked again, the file says so.
    restart();
    EXPECT_FALSE(box()->isChecked());
    shown = desk.modalsShown;
    ide().FormActivate();
    EXPECT_EQ(desk.modalsShown, shown);
    box()->setChecked(true);
    ide().FormActivate();
    EXPECT_EQ(desk.modalsShown, shown + 1);
    ASSERT_TRUE(ide().FormClose());
    EXPECT_EQ(readBytes(programFile("about.dat")), QByteArray("1\r\n"));
    EXPECT_EQ(readBytes(programFile("defs.dat")), defsAtStart);
    // No error box came up anywhere in the run.
    EXPECT_TRUE(desk.boxes.isEmpty());
}

TEST_F(AboutCheckBox, AnUntouchedChoiceWritesNoFileAndADamagedOneIsNamedAndLeftAlone) {
    start();
    ASSERT_TRUE(ide().FormClose());
    EXPECT_FALSE(QFileInfo::exists(programFile("about.dat")));

    writeBytes(programFile("about.dat"), "maybe\r\n");
    // An answer is queued before the restart, since the damaged file is reported during start.
    desk.answerError();
    restart();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].text,
              "\"" + programFile("about.dat") +
                  "\" should hold 1 (show the about window on activation) or 0 (do not)."
                  "\n\nNot read, and left as it is when Kelvane closes: about.dat.\nRepair or remove it "
                  "to use the stored settings again.");
    // An unreadable file falls back to ticked.
    EXPECT_TRUE(box()->isChecked());
    box()->setChecked(false);
    ASSERT_TRUE(ide().FormClose());
    // The untick is not written: the damaged file keeps its bytes.
    EXPECT_EQ(readBytes(programFile("about.dat")), QByteArray("maybe\r\n"));
}

// As a user met it: connected and listing, the port let go for the console program, the next
// activation (Build Makefile's progress window) clears the connected mark; the double click on a
// directory asks to connect, and Yes connects and goes into it.
TEST_F(AboutCheckBox, AfterActivationYesToTheConnectQuestionGoesOnWithTheCommand) {
    // The simulator runs as a separate process with the arguments shown; the test stops if it
    // fails to start.
    SimulatorProcess sim({QStringLiteral("--rate"), QStringLiteral("9600"), QStringLiteral("--no-pace")});
    ASSERT_TRUE(sim.started()) << sim.error().toStdString();
    // "ports.dat" names the simulator's device, so connecting opens it.
    writeBytes(programFile(QStringLiteral("ports.dat")), sim.device().toLatin1() + "\n");
    start();
    ide().FormActivate();
    child<QPushButton>("btnConnect")->click();
    child<QPushButton>("SpeedButton8")->click();
    auto* label = child<QLabel>("Label28");
    ASSERT_EQ(label->text(), QStringLiteral("\\"));
    // Answers the box that launching SIOCONS shows.
    desk.answerBox(); // "Remember to quit SIOCONS …"
    child<QAction>("LaunchSIOCONS1")->trigger();
    // The launch has let go of the port.
    ASSERT_FALSE(program->f_comm().isOpen());
    const int shown = desk.modalsShown;
    program->fprog().show();
    program->fprog().hide();
    // The box is ticked by default, so this activation showed the about window.
    EXPECT_EQ(desk.modalsShown, shown + 1) << "the activation showed the about window";
    ASSERT_FALSE(ide().workspace().connected());
    // Only bytes written from here on are compared below.
    sim.clearWire();
    desk.boxes.clear();

    // The Yes is queued for the "Not Connected" box.
    desk.answerBox(AnswerYes);
    auto* dirbox = child<QListWidget>("dirbox");
    QListWidgetItem* data = dirbox->findItems(QStringLiteral("002:DATA"), Qt::MatchExactly).value(0);
    ASSERT_NE(data, nullptr);
    dirbox->setCurrentItem(data);
    // Emitted directly; the handler reads the selection, hence the setCurrentItem first.
    emit dirbox->itemDoubleClicked(data);
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Not Connected"));
    // The connect's lone CR comes first, followed by the commands the double click led to.
    EXPECT_EQ(sim.wire(16), QByteArray("\rcd DATA\rdir\rcd\r"));
    EXPECT_EQ(label->text(), QStringLiteral("\\DATA"));
    EXPECT_TRUE(ide().workspace().connected());
}

// Each case gives the file's bytes (or no file) and either the expected answer or an expected
// IoError.
TEST(AboutPreference, ReadsWhatTheFileHolds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* bytes; // nullptr: no file
        bool shows;
        bool refused;
    };
    // " 0 \n1\n" reads as false, so padding spaces are accepted and the second line does not
    // change the answer; an empty file is refused while no file shows the window.
    const Case cases[] = {
        {nullptr, true, false},     {"1\r\n", true, false}, {"0\r\n", false, false}, {"0", false, false},
        {" 0 \n1\n", false, false}, {"", true, true},       {"2\r\n", true, true},   {"yes\r\n", true, true},
    };
    const AboutPreference preference(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes ? c.bytes : "no file");
        // Removed before each case, so a case without bytes really has no file.
        QFile::remove(preference.path());
        if (c.bytes) {
            QFile f(preference.path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        if (c.refused) {
            EXPECT_THROW(preference.read(), kelvane::base::IoError);
        } else {
            EXPECT_EQ(preference.read(), c.shows);
        }
    }
}

// Where the guide is read from: the installed copy first, else the source tree's.
TEST(UserGuide, IsFoundInstalledElseInTheSourceTree) {
    // A prefix with bin and share folders next to a source tree, all under one temporary root.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir top(root.path());
    const QString bin = top.filePath("prefix/bin");
    const QString installed = top.filePath("prefix/share/kelvane/doc");
    const QString source = top.filePath("src/docs");
    const QString empty = top.filePath("prefix/share/other");
    for (const QString& d : {bin, installed, source, empty})
        ASSERT_TRUE(QDir().mkpath(d));
    // The ASSERT returns from the lambda only, which is why it returns void.
    const auto guideIn = [](const QString& dir) {
        QFile f(QDir(dir).filePath("user-guide.md"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# Guide\n");
    };
    // At first only the source tree has the guide.
    guideIn(source);
    struct Case {
        const char* name;
        QString installedDocs;
        QString sourceDocs;
        QString found;
    };
    // Relative installed paths resolve against bin: bin plus "../share/kelvane/doc" is
    // prefix/share/kelvane/doc.
    const Case before[] = {
        {"not installed: the source tree's", "../share/kelvane/doc", source, source},
        {"installed folder without the guide", "../share/other", source, source},
        {"nowhere", "../share/kelvane/doc", top.filePath("nothing"), QString()},
        {"no source tree given", "../share/kelvane/doc", QString(), QString()},
    };
    for (const Case& c : before) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(guideFolder(bin, c.installedDocs, c.sourceDocs), c.found);
    }
    // Once installed, the installed copy wins over the source tree's.
    guideIn(installed);
    const Case after[] = {
        {"installed beside the program", "../share/kelvane/doc", source, installed},
        {"installed, absolute", installed, source, installed},
        {"installed, no source tree", "../share/kelvane/doc", QString(), installed},
    };
    for (const Case& c : after) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(guideFolder(bin, c.installedDocs, c.sourceDocs), c.found);
    }
}

TEST(UserGuide, HeadingsGetTheAnchorsTheGuidesLinksUse) {
    // Lower case, spaces to hyphens, other punctuation dropped: "Yaroze/PC" gives "yarozepc", "1.
    // Open the main file" gives "1-open-the-main-file".
    const std::pair<QString, QString> cases[] = {
        {"Compiler options", "compiler-options"},
        {"Yaroze/PC", "yarozepc"},
        {"What go runs", "what-go-runs"},
        {"Send Files: sync delay, Add GO, Run", "send-files-sync-delay-add-go-run"},
        {"1. Open the main file", "1-open-the-main-file"},
        {"Trying it without a Yaroze", "trying-it-without-a-yaroze"},
    };
    for (const auto& [heading, anchor] : cases)
        EXPECT_EQ(headingAnchor(heading), anchor) << heading.toStdString();
}

// Help keeps its words and opens the guide, at the section of the page that had the focus.
class Help : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        start();
        // Shown and active, so focus changes and F1 reach the widgets.
        ide().resize(1000, 560);
        ide().show();
        ide().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ide()));
    }
    HelpCommands* help() { return only<HelpCommands>(); }
    GuideBrowser* browser() {
        HelpWindow* window = help()->helpWindow();
        return window ? window->browser() : nullptr;
    }
    // The document's heading blocks by their anchors.
    static bool hasHeadingAnchor(QTextDocument* doc, const QString& anchor) {
        // Only heading blocks with text are checked, and only the anchor names of their first
        // fragment.
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            if (b.blockFormat().headingLevel() > 0 && b.begin() != b.end() &&
                b.begin().fragment().charFormat().anchorNames().contains(anchor))
                return true;
        return false;
    }
};

TEST_F(Help, F1OpensTheFocusedPagesSectionAndTheHelpEntryKeepsTheBoxWithItsButton) {
    // The Yaroze Dir page, its directory list in focus.
    mainPages()->setCurrentWidget(siocons());
    auto* dirPage = siocons()->yarozeDir();
    siocons()->subPages()->setCurrentWidget(dirPage);
    auto* dirbox = dirPage->findChild<QListWidget*>(QStringLiteral("dirbox"));
    dirbox->setFocus();
    // Focus arrives through the event loop, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dirbox; }));

    // F1: the page's section at once, no box.
    QTest::keyClick(&ide(), Qt::Key_F1);
    EXPECT_TRUE(desk.boxes.isEmpty());
    ASSERT_NE(browser(), nullptr);
    EXPECT_EQ(browser()->source().fileName(), QStringLiteral("console.md"));
    EXPECT_EQ(browser()->source().fragment(), QStringLiteral("yaroze-dir"));
    EXPECT_TRUE(hasHeadingAnchor(browser()->document(), QStringLiteral("yaroze-dir")));
    // Lets pending events run so the scroll to the section has happened before the scroll bar is
    // read.
    QTest::qWait(0);
    EXPECT_GT(browser()->verticalScrollBar()->value(), 0) << "scrolled to the section";
    HelpWindow* window = help()->helpWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    // The help window fits a 1024 by 600 screen.
    EXPECT_LE(window->frameGeometry().width(), 1024);
    EXPECT_LE(window->frameGeometry().height(), 600);
    // Escape hides the window.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());

    // The Help entry itself: the box with its words; OK opens nothing, the button the section.
    dirbox->activateWindow();
    dirbox->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == dirbox; }));
    // OK is queued: the box shows and no guide opens.
    desk.answerBox(AnswerOk);
    child<QAction>("m_help")->trigger();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("No Help"));
    EXPECT_EQ(desk.boxes[0].text,
              QStringLiteral("There is currently no help available.~~Questions, comments, bugs send e-mail "
                             "to~~kelvane-bugs@kelvane.org"));
    EXPECT_EQ(desk.boxes[0].icon, IconQuestion);
    EXPECT_EQ(desk.boxes[0].buttons, ButtonsOk);
    // The extra button's & gives it Alt+G.
    EXPECT_EQ(desk.boxes[0].extra, QStringLiteral("Open User &Guide"));
    EXPECT_FALSE(window->isVisible());
    // The extra button opens the guide at the same section that F1 chose.
    desk.answerBox(AnswerExtra);
    child<QAction>("m_help")->trigger();
    EXPECT_EQ(desk.boxes.size(), 2);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(browser()->source().fragment(), QStringLiteral("yaroze-dir"));
}

// Every page's entry of the table names a file of the guide and a heading in it.
TEST_F(Help, EachPageOpensItsSectionOfTheGuide) {
    struct Case {
        QWidget* focus;
        QString file;
        QString anchor;
    };
    // A null focus gives the whole guide; an empty anchor means the top of the file.
    const Case cases[] = {
        {editorPage(), "editor.md", ""},
        {optionsPage(), "build.md", "compiler-options"},
        {workd(), "pages.md", "compiler-options"},
        {editorOptions(), "editor.md", "colours-and-font"},
        {syntaxPage(), "editor-tools.md", "syntax-coloring"},
        {siocons()->sendFiles(), "batch.md", ""},
        {siocons()->yarozePc(), "console.md", "yarozepc"},
        {siocons()->yarozeDir(), "console.md", "yaroze-dir"},
        {buildPane(), "build.md", "the-build-output-pane"},
        {nullptr, "user-guide.md", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + "#" + c.anchor.toStdString());
        // pageOf maps the focused widget to a guide page, and openGuide shows that page.
        help()->openGuide(help()->pageOf(c.focus));
        ASSERT_NE(browser(), nullptr);
        EXPECT_EQ(browser()->source().fileName(), c.file);
        EXPECT_EQ(browser()->source().fragment(), c.anchor);
        EXPECT_FALSE(browser()->document()->isEmpty());
        if (!c.anchor.isEmpty()) {
            EXPECT_TRUE(hasHeadingAnchor(browser()->document(), c.anchor));
        }
    }
    EXPECT_TRUE(desk.boxes.isEmpty());
}

// The guide's own links lead to its other pages and sections, and its pictures load.
TEST_F(Help, LinksBetweenThePagesWorkAndPicturesShow) {
    help()->openGuide(GuidePage::Whole);
    ASSERT_NE(browser(), nullptr);
    const QUrl start = browser()->source();
    // Resolved against the current page, as the guide's own relative link would be.
    browser()->setSource(start.resolved(QUrl(QStringLiteral("serial.md#what-go-runs"))));
    EXPECT_EQ(browser()->source().fileName(), QStringLiteral("serial.md"));
    EXPECT_TRUE(hasHeadingAnchor(browser()->document(), QStringLiteral("what-go-runs")));
    // backward returns to exactly the starting URL.
    browser()->backward();
    EXPECT_EQ(browser()->source(), start);

    browser()->setSource(start.resolved(QUrl(QStringLiteral("pages.md"))));
    const QVariant picture = browser()->loadResource(
        QTextDocument::ImageResource, browser()->source().resolved(QUrl(QStringLiteral("editor-page.png"))));
    EXPECT_FALSE(picture.isNull());
    EXPECT_FALSE(QImage::fromData(picture.toByteArray()).isNull());
    // The screenshots, as wide as a screen, are scaled to the page; smaller pictures keep their size.
    int pictures = 0;
    int scaled = 0;
    const QUrl page = browser()->source();
    for (QTextBlock b = browser()->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().isImageFormat()) continue;
            ++pictures;
            const QTextImageFormat format = it.fragment().charFormat().toImageFormat();
            const QImage natural = QImage::fromData(
                browser()
                    ->loadResource(QTextDocument::ImageResource, page.resolved(QUrl(format.name())))
                    .toByteArray());
            // A width in the image format means the picture was scaled; otherwise it keeps its
            // natural width.
            const double width = format.width() > 0 ? format.width() : natural.width();
            if (format.width() > 0) ++scaled;
            EXPECT_GT(width, 0) << format.name().toStdString();
            // Either way, no picture is wider than the view.
            EXPECT_LE(width, browser()->viewport()->width()) << format.name().toStdString();
        }
    EXPECT_GE(scaled, 1);
    EXPECT_GE(pictures, 3);
}

TEST_F(Help, AGuideThatIsNotThereIsSaid) {
    // An empty guide folder: openGuide shows a box and no help window is created.
    HelpCommands missing(desk, &ide(), QString());
    desk.answerBox();
    missing.openGuide(GuidePage::Editor);
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("User Guide"));
    EXPECT_TRUE(desk.boxes[0].text.startsWith(QStringLiteral("The user guide is not installed.")));
    EXPECT_EQ(missing.helpWindow(), nullptr);
}

} // namespace
