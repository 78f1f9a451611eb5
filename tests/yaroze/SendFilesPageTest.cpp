#include "yaroze/SendFilesPage.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The page's controls as Tab reaches them, from the batch list on.
QStringList tabStops(const QWidget& page) {
    QStringList stops;
    const QWidget* w = &page;
    while ((w = w->nextInFocusChain()) != &page)
        if (w->parentWidget() == &page && (w->focusPolicy() & Qt::TabFocus)) stops << w->objectName();
    return stops;
}

TEST(SendFilesPage, TabReachesEveryControlInReadingOrder) {
    kelvane::yaroze::SendFilesPage page;
    EXPECT_EQ(tabStops(page), (QStringList{"ListBox1", "ComboBox1", "btnPickDevice", "ComboBox2",
                                           "btnConnect", "SpinEdit1", "SpeedButton9"}));
}

} // namespace
