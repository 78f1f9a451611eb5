#include "common/SaveName.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace kelvane::common;

namespace {

const QString kSource =
    QStringLiteral("C Code (*.C)|*.C|Code Warrior (*.CWP)|*.CWP|Header File (*.H)|*.H|All Files (*.*)|*.*");
const QString kBatch = QStringLiteral("Batch Send Files (*.BSF)|*.BSF|Auto Files (AUTO*.*)|AUTO*.*|C Code "
                                      "(*.C)|*.C|All Files (*.*)|*.*");

struct SaveNameCase {
    const char* name;
    const QString* filter;
    int chosen;
    const char* typed;
    const char* defaultExt;
    const char* saved;
};

} // namespace

TEST(SaveName, TheDefaultExtensionGoesOnlyOnANameWithoutOneUnderAFilterThatNamesAnExtension) {
    const SaveNameCase cases[] = {
        {"C Code, no extension", &kSource, 0, "/w/auto", "c", "/w/auto.c"},
        {"All Files, no extension", &kSource, 3, "/w/auto", "c", "/w/auto"},
        {"C Code, own extension", &kSource, 0, "/w/auto.txt", "c", "/w/auto.txt"},
        {"C Code, capital extension kept", &kSource, 0, "/w/MAIN.C", "c", "/w/MAIN.C"},
        {"Header File takes the default too", &kSource, 2, "/w/pad", "c", "/w/pad.c"},
        {"dot in the folder only", &kSource, 0, "/w/v1.2/main", "C", "/w/v1.2/main.C"},
        {"no default extension", &kSource, 0, "/w/Makefile", "", "/w/Makefile"},
        {"filter out of range", &kSource, 4, "/w/auto", "c", "/w/auto"},
        {"no filter chosen", &kSource, -1, "/w/auto", "c", "/w/auto"},
        {"batch list", &kBatch, 0, "/w/list", "BSF", "/w/list.BSF"},
        {"AUTO*.* takes a bare name", &kBatch, 1, "/w/auto", "BSF", "/w/auto"},
        {"batch list, All Files", &kBatch, 3, "/w/list", "BSF", "/w/list"},
    };
    for (const SaveNameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            savedPath(*c.filter, c.chosen, QString::fromLatin1(c.typed), QString::fromLatin1(c.defaultExt)),
            QString::fromLatin1(c.saved));
    }
}

TEST(SaveName, AFilterTakesAnyExtensionWhenOneOfItsPatternsEndsInDotStarOrIsAStar) {
    const struct {
        const char* filter;
        bool any;
    } cases[] = {
        {"C Code (*.C)|*.C", false},
        {"Two (*.C;*.H)|*.C;*.H", false},
        {"All Files (*.*)|*.*", true},
        {"Some (*.C; *.*)|*.C; *.*", true},
        {"Star|*", true},
        {"Auto (AUTO*.*)|AUTO*.*", true},
        {"Nothing|", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(takesAnyExtension(QString::fromLatin1(c.filter), 0), c.any);
    }
}
