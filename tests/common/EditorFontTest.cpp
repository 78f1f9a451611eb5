#include "common/SettingsValues.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <gtest/gtest.h>

using kelvane::common::shownEditorFont;

namespace {

// The start value "MS Sans Serif" is not on Linux: the editor shows a fixed-pitch font in its
// place, at the stored size and style, so that indentation lines up.
TEST(EditorFont, AMissingFontIsShownAsTheSystemsFixedPitchFont) {
    QFont stored(QStringLiteral("MS Sans Serif"));
    if (QFontDatabase::hasFamily(stored.family())) GTEST_SKIP() << "MS Sans Serif is installed here";
    stored.setPointSize(13);
    stored.setBold(true);
    stored.setItalic(true);
    const QFont shown = shownEditorFont(stored);
    const QFontMetrics m(shown);
    EXPECT_EQ(m.horizontalAdvance(QStringLiteral("iiii")), m.horizontalAdvance(QStringLiteral("MMMM")))
        << shown.family().toStdString();
    EXPECT_EQ(m.horizontalAdvance(QStringLiteral("    ")), m.horizontalAdvance(QStringLiteral("MMMM")));
    EXPECT_EQ(shown.pointSize(), 13);
    EXPECT_TRUE(shown.bold());
    EXPECT_TRUE(shown.italic());
}

TEST(EditorFont, AnInstalledFontIsShownAsItIs) {
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    QFont stored(families.constFirst());
    stored.setPointSize(11);
    EXPECT_EQ(shownEditorFont(stored), stored);
}

} // namespace
