/*
 * Tests EditorPage's left pane, jumps, and the Panel1 splitter beside it, in a real window that is
 * shown on screen. The Splitter fixture shows a page alone in a 660 by 400 window and checks the
 * starting 156-pixel pane. It then sends press, move and release to Panel1 at x positions measured
 * from Panel1's left edge. A drag only moves a one-pixel guide line; the release sets the pane
 * width, clamped between MinJumpsWidth and the width that leaves the editor its room. A separate
 * test checks the tab captions under larger application fonts.
 */
#include "editor/EditorPage.h"
#include "QtPrinters.h"
#include "editor/TSRichEdit.h"

#include <QApplication>
#include <QFrame>
#include <QLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using kelvane::editor::EditorPage;

namespace {

// The page alone in a 660-pixel window: Panel1 starts at x 156, 6 pixels wide, so the pane can
// grow to 660 - 6 - 40 = 614 pixels.
class Splitter : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture owns the window, and the page goes with it when the window is destroyed.
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new EditorPage;
        layout->addWidget(page);
        window->resize(660, 400);
        window->show();
        // Sizes settle only once the window is exposed, so the width checks must come after this.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_EQ(page->findChild<QTabWidget*>(QStringLiteral("jumps"))->width(), 156);
        ASSERT_EQ(page->findChild<QFrame*>(QStringLiteral("Panel1"))->mapTo(window.get(), QPoint(0, 0)).x(),
                  156);
    }

    // x is in Panel1's own coordinates; Panel1 starts at window x 156, so press(3) lands 3 pixels
    // inside it, at window x 159.
    void press(int x) {
        QTest::mousePress(page->findChild<QFrame*>(QStringLiteral("Panel1")), Qt::LeftButton, {},
                          QPoint(x, 10));
    }
    void move(int x) { QTest::mouseMove(page->findChild<QFrame*>(QStringLiteral("Panel1")), QPoint(x, 10)); }
    void release(int x) {
        QTest::mouseRelease(page->findChild<QFrame*>(QStringLiteral("Panel1")), Qt::LeftButton, {},
                            QPoint(x, 10));
    }
    int width() const { return page->findChild<QTabWidget*>(QStringLiteral("jumps"))->width(); }
    bool guideShown() const { return page->guideLine() && page->guideLine()->isVisible(); }

    std::unique_ptr<QWidget> window;
    EditorPage* page = nullptr;
};

} // namespace

// The two tab captions of the 156-pixel pane show whole, also in a font a little larger than the
// test platform's own (as desktops give); a font too large for them widens the pane.
TEST(EditorPageTabs, BothTabCaptionsShowWholeInTheNarrowPane) {
    const QFont before = QApplication::font();
    // Only the default size and one point more must keep 156 pixels; two points more may widen the
    // pane.
    for (int extra : {0, 1, 2}) {
        SCOPED_TRACE(extra);
        QFont font = before;
        font.setPointSizeF(before.pointSizeF() + extra);
        QApplication::setFont(font);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* page = new EditorPage;
        layout->addWidget(page);
        window.resize(660, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QTabBar* bar = page->findChild<QTabWidget*>(QStringLiteral("jumps"))->tabBar();
        if (extra < 2) {
            EXPECT_EQ(page->findChild<QTabWidget*>(QStringLiteral("jumps"))->width(), 156);
        }
        for (int i = 0; i < bar->count(); ++i) {
            SCOPED_TRACE(bar->tabText(i).toStdString());
            EXPECT_LE(bar->tabRect(i).right(),
                      page->findChild<QTabWidget*>(QStringLiteral("jumps"))->width() - 1);
            // Each tab must be wider than its caption's text advance, so no caption is cut.
            EXPECT_GT(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
        }
    }
    // Restored so that later tests get the default font.
    QApplication::setFont(before);
}

TEST_F(Splitter, DragShowsAOnePixelGuideOverThePaneAndReleaseSetsTheWidth) {
    // A press starts the drag without showing the guide; the guide only appears with the first
    // move.
    press(3);
    EXPECT_TRUE(page->splitterDrag().dragging);
    EXPECT_FALSE(guideShown());
    move(53);
    ASSERT_TRUE(guideShown());
    const QRect jumpsInWindow(
        page->findChild<QTabWidget*>(QStringLiteral("jumps"))->mapTo(window.get(), QPoint(0, 0)),
        page->findChild<QTabWidget*>(QStringLiteral("jumps"))->size());
    // The guide stands at the pointer's window x: 156 + 53 = 209.
    EXPECT_EQ(page->guideLine()->geometry(), QRect(156 + 53, jumpsInWindow.top(), 1, jumpsInWindow.height()));
    EXPECT_EQ(page->splitterDrag().guideX, 209);
    EXPECT_EQ(width(), 156) << "the pane keeps its width until the button is released";
    release(53);
    // The width grows by the drag distance: 156 + (53 - 3) = 206.
    EXPECT_EQ(width(), 206);
    EXPECT_FALSE(guideShown());
    EXPECT_FALSE(page->splitterDrag().dragging);
}

TEST_F(Splitter, DragPastTheRightEdgeKeepsTheLastGuideAndTheReleaseIsClamped) {
    press(3);
    move(300);
    // move(300) puts the pointer at window x 156 + 300 = 456.
    EXPECT_EQ(page->splitterDrag().guideX, 456);
    move(600); // 756 lies outside the window: ignored
    EXPECT_EQ(page->splitterDrag().guideX, 456);
    EXPECT_TRUE(guideShown());
    release(600);
    // Released at 600, the pane asks for 156 + 597 = 753 pixels, which is clamped to 614.
    EXPECT_EQ(width(), 614) << "the editor keeps its 40 pixels";
    // activate() applies the new width to the layout now, before the geometry checks.
    page->layout()->activate();
    EXPECT_EQ(window->width(), 660) << "the window did not grow";
    EXPECT_LE(page->prgwin()->geometry().right(), page->width() - 1) << "the editor stays in the window";
    EXPECT_GE(page->prgwin()->width(), EditorPage::MinEditorWidth);
}

TEST_F(Splitter, GuideStopsWhereTheClampedWidthWouldPutTheSplitter) {
    struct Case {
        int moveTo;
        int guideX;
        int width;
    };
    // Each guideX is 159 plus the clamped change in width. Moving to 480 would ask for 156 + 477 =
    // 633, clamped to 614, so the guide stands at 159 + 458 = 617. Moving to -140 would ask for
    // 13, clamped to 20, giving a guide at 23.
    const Case cases[] = {
        {480, 156 + 3 + (614 - 156), 614}, // inside the window, beyond what leaves the editor room
        {-140, 156 + 3 + (20 - 156), 20},  // far left, still inside the window
        {3, 159, 156},                     // back where it started
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveTo);
        // Each case starts again from 156, so the cases do not depend on each other.
        page->setJumpsWidth(156);
        page->layout()->activate();
        press(3);
        move(c.moveTo);
        EXPECT_EQ(page->splitterDrag().guideX, c.guideX);
        release(c.moveTo);
        EXPECT_EQ(width(), c.width);
    }
}

TEST_F(Splitter, ReleaseFarToTheLeftLeavesTheSmallestPane) {
    press(3);
    release(-400); // no move at all: the release position alone decides
    EXPECT_EQ(width(), EditorPage::MinJumpsWidth);
}

TEST_F(Splitter, ReleaseWithoutAPressChangesNothing) {
    // Without a press there is no drag, so the release is ignored.
    release(200);
    EXPECT_EQ(width(), 156);
}

TEST_F(Splitter, ArrowKeysMoveTheFocusedSplitterWithinTheSameLimits) {
    page->findChild<QFrame*>(QStringLiteral("Panel1"))->setFocus();
    // Each arrow key moves the splitter by KeyStep; the forty Left presses must end at
    // MinJumpsWidth and go no further.
    QTest::keyClick(page->findChild<QFrame*>(QStringLiteral("Panel1")), Qt::Key_Right);
    EXPECT_EQ(width(), 156 + EditorPage::KeyStep);
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(page->findChild<QFrame*>(QStringLiteral("Panel1")), Qt::Key_Left);
    EXPECT_EQ(width(), EditorPage::MinJumpsWidth);
}
