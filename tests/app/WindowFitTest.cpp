#include "ProgramFixture.h"
#include "session/BuildReport.h"
#include "yaroze/LinkStateLine.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

namespace {

// The window on a small screen: the top left 1024×600 of the offscreen platform's screen.
class WindowFit : public ProgramFixture {
protected:
    QRect showWindow() {
        start();
        ide().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ide()));
        // The part of the offscreen screen a 1024×600 screen would have.
        const QRect screen = ide().screen()->availableGeometry();
        const QRect room(screen.topLeft(), QSize(qMin(screen.width(), 1024), qMin(screen.height(), 600)));
        EXPECT_EQ(room.height(), 600) << "the offscreen screen is smaller than 1024×600";
        return room;
    }
    // The Build Output pane opened as a user opens it, and the layout settled.
    void openPane() {
        child<QAction>("BuildOutput1")->trigger();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return buildPane()->isVisible() && buildPane()->height() > 0; }, 5000));
        QTest::qWait(50);
    }
    static QRect onScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }
};

// With the pane open the window keeps its size and place: the pane shares the window's height with
// the pages, its text shows more than three lines, and the frame and the status bar stay on the
// screen, also for a window placed at the bottom of the screen.
TEST_F(WindowFit, ThePaneSharesTheWindowAndNothingLeavesTheScreen) {
    const QRect room = showWindow();
    auto& window = ide();
    window.move(room.left(), room.bottom() + 1 - window.frameGeometry().height());
    QTest::qWait(50);
    const QRect before = window.frameGeometry();
    ASSERT_TRUE(room.contains(before));
    openPane();
    EXPECT_EQ(window.frameGeometry(), before) << "the window grew or moved";
    EXPECT_TRUE(room.contains(window.frameGeometry()));
    EXPECT_TRUE(room.contains(onScreen(sbar())))
        << "status bar " << onScreen(sbar()).top() << ".." << onScreen(sbar()).bottom();
    EXPECT_TRUE(
        window.rect().contains(QRect(buildOutput()->mapTo(&window, QPoint(0, 0)), buildOutput()->size())));
    EXPECT_GT(mainPages()->height(), 0);
    // The editor page shrinks into the space left; its caret stays in sight in its own scroll bars.
    auto* area = child<QWidget>("pagesArea");
    EXPECT_LE(onScreen(editorPage()).bottom(), onScreen(area).bottom())
        << "editor page " << editorPage()->height() << " px in an area of " << area->height() << " px";
    const auto* text = child<QPlainTextEdit>("buildText");
    EXPECT_GT(text->viewport()->height() / text->fontMetrics().lineSpacing(), 3)
        << "text area " << text->viewport()->height() << " px";

    // A long outcome takes lines, not width.
    auto& report = *child<kelvane::session::BuildReport>("buildReport");
    report.begin({QStringLiteral("Working directory: ") + workDir()}, true);
    report.append({QStringLiteral("make: *** [a-rather-long-makefile-name-for-this-program.mak:10: "
                                  "a-rather-long-program-name] Error 1")});
    report.end(kelvane::session::BuildOutcome::ofRun(2, false, {}));
    QTest::qWait(50);
    EXPECT_EQ(window.frameGeometry(), before);
    EXPECT_TRUE(room.contains(onScreen(sbar())));
}

// With the pane open on the SIOCons page the transfer log stays in sight, a few lines of it inside
// the window's page area and on the screen; the sub-pages above it scroll instead. The log's top
// is back at 240 once the pane closes.
TEST_F(WindowFit, TheTransferLogStaysInSightWithThePaneOpen) {
    const QRect room = showWindow();
    mainPages()->setCurrentWidget(siocons());
    openPane();
    auto* log = siocons()->transferLog();
    const auto* area = child<QWidget>("pagesArea");
    const QRect shown = onScreen(log->viewport()).intersected(onScreen(area)).intersected(room);
    const int lines = shown.height() / log->fontMetrics().lineSpacing();
    EXPECT_GE(lines, 4) << "log viewport " << onScreen(log->viewport()).top() << ".."
                        << onScreen(log->viewport()).bottom() << ", page area " << onScreen(area).top()
                        << ".." << onScreen(area).bottom();
    EXPECT_FALSE(log->viewport()->visibleRegion().isEmpty());
    EXPECT_GE(log->viewport()->visibleRegion().boundingRect().height(), 4 * log->fontMetrics().lineSpacing());
    const auto* text = child<QPlainTextEdit>("buildText");
    EXPECT_GT(text->viewport()->height() / text->fontMetrics().lineSpacing(), 3)
        << "the pane gave up its lines";

    // The sub-pages' controls are still there, scrolled into view when they take the focus.
    auto* connect = child<QWidget>("btnConnect");
    connect->setFocus();
    QTest::qWait(50);
    EXPECT_TRUE(onScreen(area).contains(onScreen(connect))) << "Connect to Yaroze out of sight";

    child<QAction>("BuildOutput1")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !buildPane()->isVisible(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(log->geometry().top(), 240);
}

// The link's state line shows a line too long for it cut in the middle, so that the port and the
// end both stay in sight; the whole line is its text, its tooltip and its accessible name.
TEST_F(WindowFit, TheLinkStateLineIsCutInTheMiddle) {
    showWindow();
    mainPages()->setCurrentWidget(siocons());
    auto* line = child<kelvane::yaroze::LinkStateLine>("linkState");
    const QString device = QStringLiteral("/dev/serial/by-id/") + QString(200, QLatin1Char('x'));
    line->setDeviceText([&device](const QString&) { return device; });
    line->refresh();
    const QString whole = line->text();
    EXPECT_TRUE(whole.startsWith(QStringLiteral("COMM ")) && whole.contains(device)) << whole.toStdString();
    EXPECT_EQ(line->toolTip(), whole);
    EXPECT_EQ(line->accessibleName(), whole);
    const QString shown = line->shownText();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("COMM "))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(whole.right(10))) << shown.toStdString();
    EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width());
    EXPECT_LE(onScreen(line).right(), onScreen(&ide()).right());

    // A line that fits is shown whole.
    line->setDeviceText([](const QString&) { return QStringLiteral("/dev/ttyUSB0"); });
    line->refresh();
    EXPECT_EQ(line->shownText(), line->text());
}

} // namespace
