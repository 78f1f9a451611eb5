/*
 * Tests the interlock between the debug box, the optimisation level group and the strip box, first
 * as pure rule functions on a DebugState and then through the real widgets. Each table case names
 * the control the user just changed and runs the matching rule on the state right after that
 * change, expecting a resulting state and a message text and title. Empty text and title mean no
 * message. The page tests click or key the widgets and read the message boxes the fixture's desk
 * records, so desk.answerBox() is called before each action that raises one.
 */
#include "toolchain/DebugInterlocks.h"
#include "BuildFixture.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>

using namespace kelvane::toolchain;
using kelvane::common::ButtonsOk;
using kelvane::common::IconInformation;

namespace {

// Expected page texts for the fixture tests; they must equal the strings the rule table expects
// for the same changes.
const QString kDisabledBoth = QStringLiteral("The following have been disabled:~~Optimize~Strip");
const QString kDebugOffOptimize = QStringLiteral("Debug mode disable when optimize code is active");
const QString kDebugOffStrip = QStringLiteral("Debug mode disable when strip code is active");

// Selects the rule a case runs: Debug runs CheckBox7Rule, Opts runs optsRule, Strip runs
// CheckBox8Rule.
enum class Changed { Debug, Opts, Strip };

struct RuleCase {
    const char* name;
    Changed changed;
    // In the table a state reads {debug, level index, strip}; a level of -1 means no level is
    // selected.
    DebugState now; // the controls just after the user's change
    DebugState expected;
    const char* text;
    const char* title;
};

// Lets gtest name a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class DebugRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DebugRules, ResultingStateAndMessage) {
    const RuleCase& c = GetParam();
    const Interlock result = c.changed == Changed::Debug  ? CheckBox7Rule(c.now)
                             : c.changed == Changed::Opts ? optsRule(c.now)
                                                          : CheckBox8Rule(c.now);
    EXPECT_EQ(result.state, c.expected);
    EXPECT_EQ(result.text, QString::fromLatin1(c.text));
    EXPECT_EQ(result.title, QString::fromLatin1(c.title));
}

// Debug on resets any level above 0 to 0 and clears strip, and lists each control it cleared, e.g.
// {true, 2, true} becomes {true, 0, false} with "Optimize~Strip". A level of -1 is left alone, and
// debug off changes nothing. Choosing a level above 0 or turning strip on while debug is on turns
// debug off; level 0 or strip off leave it on.
INSTANTIATE_TEST_SUITE_P(
    Table, DebugRules,
    ::testing::Values(
        RuleCase{
            "debug on, nothing to switch off", Changed::Debug, {true, 0, false}, {true, 0, false}, "", ""},
        RuleCase{"debug on over level 2",
                 Changed::Debug,
                 {true, 2, false},
                 {true, 0, false},
                 "The following have been disabled:~~Optimize",
                 "Not Available w/debug"},
        RuleCase{"debug on over strip",
                 Changed::Debug,
                 {true, 0, true},
                 {true, 0, false},
                 "The following have been disabled:~~Strip",
                 "Not Available w/debug"},
        RuleCase{"debug on over level 2 and strip",
                 Changed::Debug,
                 {true, 2, true},
                 {true, 0, false},
                 "The following have been disabled:~~Optimize~Strip",
                 "Not Available w/debug"},
        RuleCase{
            "debug on with no level selected", Changed::Debug, {true, -1, false}, {true, -1, false}, "", ""},
        RuleCase{
            "debug off leaves level and strip", Changed::Debug, {false, 3, true}, {false, 3, true}, "", ""},
        RuleCase{"level 1 while debug",
                 Changed::Opts,
                 {true, 1, false},
                 {false, 1, false},
                 "Debug mode disable when optimize code is active",
                 "Debug Off"},
        RuleCase{"level 3 without debug", Changed::Opts, {false, 3, false}, {false, 3, false}, "", ""},
        RuleCase{"disabled while debug", Changed::Opts, {true, 0, false}, {true, 0, false}, "", ""},
        RuleCase{"strip while debug",
                 Changed::Strip,
                 {true, 0, true},
                 {false, 0, true},
                 "Debug mode disable when strip code is active",
                 "Debug Off"},
        RuleCase{"strip without debug", Changed::Strip, {false, 2, true}, {false, 2, true}, "", ""},
        RuleCase{"strip off while debug", Changed::Strip, {true, 0, false}, {true, 0, false}, "", ""}));

// The rules as the user meets them on the pages.
class DebugInterlockPages : public BuildFixture {
protected:
    // The debug box is CheckBox7 and the strip box is CheckBox8, matching the rule functions'
    // names.
    QCheckBox* debug() { return check("CheckBox7"); }
    QCheckBox* strip() { return check("CheckBox8"); }
    // Picks the n-th radio button in child order, which OptionsPagesTest shows as Disabled, Level
    // 1, Level 2, Level 3.
    QRadioButton* level(int n) { return opts()->findChildren<QRadioButton*>().at(n); }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

TEST_F(DebugInterlockPages, DebugSwitchesOffLevelAndStripAndReportsBoth) {
    // Level and strip are set while debug is still off so that turning debug on has two controls
    // to clear; neither of these clicks may raise a box.
    click(level(2));
    click(strip());
    ASSERT_TRUE(desk.boxes.isEmpty());
    desk.answerBox();
    click(debug());
    EXPECT_TRUE(debug()->isChecked());
    EXPECT_EQ(opts()->itemIndex(), 0);
    EXPECT_FALSE(strip()->isChecked());
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].text, kDisabledBoth);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Not Available w/debug"));
    EXPECT_EQ(desk.boxes[0].icon, IconInformation);
    EXPECT_EQ(desk.boxes[0].buttons, ButtonsOk);
}

TEST_F(DebugInterlockPages, LevelChosenByKeyboardSwitchesDebugOff) {
    click(debug());
    // Arrow keys move a radio selection only in a shown, active window whose button has focus, so
    // the warnings page is shown first.
    window->setCentralWidget(warnings);
    window->show();
    QApplication::setActiveWindow(window.get());
    level(0)->setFocus();
    ASSERT_TRUE(level(0)->hasFocus());
    desk.answerBox();
    // Down moves the selection from Disabled (0) to Level 1, which must turn debug off with the
    // optimize message.
    QTest::keyClick(level(0), Qt::Key_Down);
    EXPECT_EQ(opts()->itemIndex(), 1);
    EXPECT_FALSE(debug()->isChecked());
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].text, kDebugOffOptimize);
    EXPECT_EQ(desk.boxes[0].title, QStringLiteral("Debug Off"));
}

TEST_F(DebugInterlockPages, StripByKeyboardSwitchesDebugOffOnce) {
    click(debug());
    strip()->setFocus();
    desk.answerBox();
    // Space toggles the focused box; exactly one recorded box shows that the keyboard toggle
    // reports debug off only once.
    QTest::keyClick(strip(), Qt::Key_Space);
    EXPECT_TRUE(strip()->isChecked());
    EXPECT_FALSE(debug()->isChecked());
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].text, kDebugOffStrip);
}

// Turning debug or strip off never raises a message, and a level chosen while debug is off stays
// at index 3.
TEST_F(DebugInterlockPages, SwitchingOffShowsNothing) {
    click(debug());
    click(debug());
    click(level(3));
    click(strip());
    click(strip());
    EXPECT_TRUE(desk.boxes.isEmpty());
    EXPECT_EQ(opts()->itemIndex(), 3);
}

} // namespace
