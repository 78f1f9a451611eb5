/*
 * Tests the Options and Warnings pages as first built: edit values with their captions and buddy
 * labels, unchecked boxes with their captions, the optimisation group starting at Disabled, tab
 * focus on every edit and button, and a typed build address reaching the makefile options.
 */
#include "BuildFixture.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {

class OptionsPagesTest : public BuildFixture {};

TEST_F(OptionsPagesTest, EditsStartAtTheirStartValuesUnderTheirCaptions) {
    const struct {
        const char* name;
        const char* caption;
        const char* value;
    } cases[] = {
        {"Edit4", "PSX directory path", "c:\\psx"},
        {"Edit5", "GNU directory path", "c:\\gnu"},
        {"Edit3", "Batch Load Filename ", "auto"},
        {"Edit1", "Build address", "80140000"},
    };
    for (const auto& c : cases) {
        // Edits are looked up on the options page by object name; a missing one stops this case.
        auto* edit = options->findChild<QLineEdit*>(QString::fromLatin1(c.name));
        ASSERT_NE(edit, nullptr) << c.name;
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.value)) << c.name;
        // The accessible name must equal the caption exactly, including the trailing space in
        // "Batch Load Filename ".
        EXPECT_EQ(edit->accessibleName(), QString::fromLatin1(c.caption)) << c.name;
        QLabel* label = nullptr;
        // The caption is the label whose buddy is this edit; if several match, the last one found
        // is kept.
        for (QLabel* l : options->findChildren<QLabel*>())
            if (l->buddy() == edit) label = l;
        ASSERT_NE(label, nullptr) << c.name << " has no caption";
        EXPECT_EQ(label->text(), QString::fromLatin1(c.caption)) << c.name;
    }
    EXPECT_EQ(edit("Edit3")->toolTip(), QStringLiteral("Must be the same file you would launch in SIOCONS"));
}

TEST_F(OptionsPagesTest, CheckBoxesStartOffWithTheirCaptions) {
    const struct {
        const char* name;
        const char* caption;
    } cases[] = {
        {"CheckBox13", "Pause after compile"},
        {"CheckBox9", "Delete OBJ Files"},
        {"CheckBox5", "Create Mapfile"},
        {"CheckBox7", "Debug Information"},
        {"CheckBox8", "Strip Info"},
        {"CheckBox10", "Set high warning level"},
        {"CheckBox11", "Traditional C && ANSI C"},
        {"CheckBox12", "Nested Comment Blocks"},
    };
    for (const auto& c : cases) {
        // Searched from the window because the boxes sit on both pages.
        auto* box = window->findChild<QCheckBox*>(QString::fromLatin1(c.name));
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->text(), QString::fromLatin1(c.caption)) << c.name;
        EXPECT_FALSE(box->isChecked()) << c.name;
    }
}

TEST_F(OptionsPagesTest, OptimisationStartsDisabled) {
    auto* opts = warnings->findChild<kelvane::common::RadioGroup*>("opts");
    ASSERT_NE(opts, nullptr);
    EXPECT_EQ(opts->title(), QStringLiteral("Optimize Options :"));
    QStringList items;
    for (QRadioButton* b : opts->findChildren<QRadioButton*>())
        items << b->text();
    EXPECT_EQ(items, (QStringList{"Disabled", "Level 1", "Level 2", "Level 3"}));
    // Index 0 is the "Disabled" item.
    EXPECT_EQ(opts->itemIndex(), 0);
}

TEST_F(OptionsPagesTest, EveryControlIsReachedWithTheKeyboard) {
    for (QWidget* page : {static_cast<QWidget*>(options), static_cast<QWidget*>(warnings)})
        for (QWidget* w : page->findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)) {
                // Tests only the TabFocus bit, so StrongFocus and WheelFocus also pass.
                EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
            }
}

TEST_F(OptionsPagesTest, TypedBuildAddressReachesTheMakefile) {
    // Selecting first makes the typed text replace the start value 80140000 instead of being
    // appended to it.
    edit("Edit1")->selectAll();
    QTest::keyClicks(edit("Edit1"), "80010000");
    EXPECT_EQ(commands->makefileOptions().buildAddress, QStringLiteral("80010000"));
}

} // namespace
