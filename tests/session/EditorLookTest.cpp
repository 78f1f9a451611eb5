/*
 * Checks EditorLook, which holds a background, a kept text colour, a picked sample colour, the
 * shown text colour and a font. The table test loads one stored state into a fresh object for each
 * case, runs one action, then compares the four colours, the font and whether changed fired. The
 * last test reads a default-constructed object.
 */
#include "session/EditorLook.h"

#include <gtest/gtest.h>

#include <functional>

using kelvane::session::EditorLook;
using kelvane::session::StoredFont;

namespace {

struct Colours {
    std::int32_t background, kept, picked, text;
};

// Gathers the four colour getters into one value so each case can list the expected colours side
// by side.
Colours coloursOf(const EditorLook& look) {
    return {look.background(), look.keptColor(), look.pickedColor(), look.textColor()};
}

} // namespace

TEST(EditorLook, EachChoiceLastsAsLongAsItsButtonSays) {
    const StoredFont stored{QStringLiteral("Courier"), 12, 1};
    const StoredFont chosen{QStringLiteral("Fixed"), 14, 1 | 4 | 8};
    const struct {
        const char* name;
        std::function<void(EditorLook&)> act;
        Colours after;
        StoredFont font;
    } cases[] = {
        {"as stored", [](EditorLook&) {}, {0x804020, 0x123456, 0x123456, 0x123456}, stored},
        {"Background Color is kept at once",
         [](EditorLook& l) { l.setBackground(0x563412); },
         {0x563412, 0x123456, 0x123456, 0x123456},
         stored},
        {"Font Color changes the text and the sample only",
         [](EditorLook& l) { l.pickTextColor(0x0000C8); },
         {0x804020, 0x123456, 0x0000C8, 0x0000C8},
         stored},
        {"Font Selected keeps the font and its colour, the sample keeps the pick",
         [&chosen](EditorLook& l) {
             // The pick comes first, so the test shows that chooseFont's colour goes to kept and
             // text while picked keeps 0x0000C8.
             l.pickTextColor(0x0000C8);
             l.chooseFont(chosen, 0xB40000);
         },
         {0x804020, 0xB40000, 0x0000C8, 0xB40000},
         chosen},
        {"a later pick goes over the chosen text colour but is not kept",
         [&chosen](EditorLook& l) {
             // The reverse order: a pick after chooseFont overrides text and picked, while kept
             // stays 0xB40000 from the font choice.
             l.chooseFont(chosen, 0xB40000);
             l.pickTextColor(0x00FF00);
         },
         {0x804020, 0xB40000, 0x00FF00, 0x00FF00},
         chosen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorLook look;
        look.load(0x804020, 0x123456, stored);
        int changes = 0;
        // Connected after load, so only signals from the action under test are counted.
        QObject::connect(&look, &EditorLook::changed, [&changes] { ++changes; });
        c.act(look);
        const Colours got = coloursOf(look);
        EXPECT_EQ(got.background, c.after.background);
        EXPECT_EQ(got.kept, c.after.kept);
        EXPECT_EQ(got.picked, c.after.picked);
        EXPECT_EQ(got.text, c.after.text);
        EXPECT_EQ(look.font().family, c.font.family);
        EXPECT_EQ(look.font().pointSize, c.font.pointSize);
        EXPECT_EQ(look.font().style, c.font.style);
        // Only the do-nothing case expects zero signals; the others need at least one, not an
        // exact count.
        EXPECT_EQ(changes > 0, QByteArray(c.name) != "as stored");
    }
}

TEST(EditorLook, StartsAsTheRecordAProgramWithoutSettingsWrites) {
    const EditorLook look;
    EXPECT_EQ(look.background(), 0);
    EXPECT_EQ(look.keptColor(), 0xFFFFFF);
    EXPECT_EQ(look.textColor(), 0xFFFFFF);
    EXPECT_EQ(look.font().family, "");
    EXPECT_EQ(look.font().pointSize, 9);
    EXPECT_EQ(look.font().style, 0);
}
