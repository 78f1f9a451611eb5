#include "Desk.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kelvane::common;

TEST(Desk, TildesBecomeLineBreaksInMessageTexts) {
    EXPECT_EQ(tildeToLineBreaks("File has been modified.~~Do you want to save?"),
              "File has been modified.\n\nDo you want to save?");
    EXPECT_EQ(tildeToLineBreaks("No tilde"), "No tilde");
}

TEST(Desk, DialogFiltersMatchEitherCaseAndStarDotStarMeansEveryFile) {
    EXPECT_EQ(qtNameFilters("C Code (*.C)|*.C|Code Warrior (*.CWP)|*.CWP|Header File (*.H)|*.H|All Files (*.*)|*.*"),
              QStringList({"C Code (*.C *.c)", "Code Warrior (*.CWP *.cwp)", "Header File (*.H *.h)", "All Files (*)"}));
    EXPECT_EQ(qtNameFilters("Batch (*.bsf;*.txt)|*.bsf;*.txt"),
              QStringList({"Batch (*.bsf *.BSF *.txt *.TXT)"}));
    EXPECT_EQ(qtNameFilters(""), QStringList());
}
