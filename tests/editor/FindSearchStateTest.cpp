/*
 * Checks SearchState's find, replace, replace-all and reset on small line lists, reading back
 * nextLine, found and lastSearch after each call. The findNext helper wraps the list anew on every
 * call, so the position between searches lives only in the state. CountingLines counts reads so a
 * search that finds nothing can be shown to stop, and Answers plays scripted Yes/No replies to the
 * Ask callback while recording what it was asked. Hits report a 0-based line and a 1-based column.
 */
#include "QtPrinters.h"
#include "editor/SearchState.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

using kelvane::editor::SearchHit;
using kelvane::editor::SearchState;
using kelvane::editor::StringListLines;

namespace {

// Counts how many lines a search reads, to show that it ends.
class CountingLines : public StringListLines {
public:
    using StringListLines::StringListLines;
    QString line(int n) const override {
        // reads is mutable because line() is const, and it counts every call, so a search that
        // kept going would break the bound its test sets.
        ++reads;
        return StringListLines::line(n);
    }
    mutable int reads = 0;
};

// abc twice in line 3 and once in line 7.
QStringList exampleText() {
    return {"int a;", "", "/* start */", "abc = abc + 1;", "x", "Abc", "", "  call(abc);", "}"};
}

std::optional<SearchHit> findNext(SearchState& state, QStringList& lines, const QString& text) {
    StringListLines source(lines);
    return state.findNext(source, text);
}

// Answers questions from a list and records which lines were asked about.
struct Answers {
    explicit Answers(std::vector<bool> r) : replies(std::move(r)) {}
    std::vector<bool> replies;
    std::vector<int> askedLines;
    QStringList askedTexts;
    SearchState::Ask ask() {
        return [this](int line, const QString& text) {
            askedLines.push_back(line);
            askedTexts << text;
            // Replies are used in the order the questions come, and the size check answers No to
            // any question past the end of the list instead of reading beyond it.
            const bool yes = askedLines.size() <= replies.size() && replies[askedLines.size() - 1];
            return yes;
        };
    }
};

} // namespace

TEST(FindSearchState, FindNextTakesTheFirstHitOfEachLineAndWrapsOnce) {
    QStringList text = exampleText();
    SearchState state;
    const struct {
        int line;
        int column;
    } expected[] = {{3, 1}, {7, 8}, {3, 1}, {7, 8}};
    for (const auto& e : expected) {
        const auto hit = findNext(state, text, "abc");
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->line, e.line);
        EXPECT_EQ(hit->column, e.column);
        EXPECT_EQ(state.nextLine, e.line + 1);
        EXPECT_TRUE(state.found);
        EXPECT_EQ(state.lastSearch, "abc");
    }
}

TEST(FindSearchState, TextThatOccursNowhereFindsNothingAndStartsOverAtTheTop) {
    const struct {
        const char* name;
        const char* search;
    } cases[] = {{"absent", "zzz"}, {"other case", "ABC"}, {"empty", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList text = exampleText();
        SearchState state;
        state.nextLine = 4;
        EXPECT_FALSE(findNext(state, text, c.search).has_value());
        EXPECT_EQ(state.nextLine, 0);
        EXPECT_FALSE(state.found);
        EXPECT_EQ(text, exampleText());
    }
}

TEST(FindSearchState, SearchIsCaseSensitive) {
    QStringList text = {"int Main(void)", "int main(void)"};
    SearchState state;
    const auto hit = findNext(state, text, "main");
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->line, 1);
}

TEST(FindSearchState, FindAgainContinuesBelowTheLastHitWithoutWrapping) {
    QStringList text = {"hit", "", "", "", "", "hit", "", "", "hit", ""};
    SearchState state;
    state.nextLine = 6;  // the last hit was on line 5
    state.found = false; // Find Again
    auto hit = findNext(state, text, "hit");
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->line, 8);

    state.found = false; // Find Again once more: nothing below line 8
    EXPECT_FALSE(findNext(state, text, "hit").has_value());
    EXPECT_EQ(state.nextLine, 0);
    hit = findNext(state, text, "hit");
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->line, 0);
}

TEST(FindSearchState, WithTheFoundFlagSetButNothingLeftFindNextRestartsOnlyOnce) {
    QStringList text = exampleText();
    SearchState state;
    ASSERT_TRUE(findNext(state, text, "abc").has_value());
    const struct {
        const char* name;
        const char* search;
        int nextLine;
    } cases[] = {{"text changed in the dialog", "nowhere", 4},
                 {"after the last line", "nowhere", 40},
                 {"empty text", "", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // found set makes a miss restart at the top once; with no hit anywhere the reads stay
        // within two passes, 18 for nine lines, and nextLine ends at 0 even when it starts past
        // the end.
        state.found = true;
        state.nextLine = c.nextLine;
        CountingLines lines(text);
        EXPECT_FALSE(state.findNext(lines, c.search).has_value());
        EXPECT_LE(lines.reads, 2 * text.size());
        EXPECT_EQ(state.nextLine, 0);
    }
}

TEST(FindSearchState, WithTheFoundFlagSetAHitAboveIsFoundByTheRestart) {
    QStringList text = exampleText();
    SearchState state;
    state.found = true;
    state.nextLine = 20; // the text was shortened after a hit
    const auto hit = findNext(state, text, "start");
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->line, 2);
    EXPECT_EQ(hit->column, 4);
}

TEST(FindSearchState, ReplaceAsksPerLineAndReplacesTheFirstOccurrenceOnYes) {
    QStringList text = {"a", "b", "x = old;", "c", "old = old;", "old"};
    SearchState state;
    state.nextLine = 1;
    Answers answers({false, true});
    StringListLines lines(text);
    EXPECT_TRUE(state.replace(lines, "old", "new", answers.ask()));
    EXPECT_EQ(answers.askedLines, std::vector<int>({2, 4}));
    EXPECT_EQ(answers.askedTexts, QStringList({"x = old;", "old = old;"}));
    EXPECT_EQ(text, QStringList({"a", "b", "x = old;", "c", "new = old;", "old"}));
    EXPECT_EQ(state.nextLine, 5);
    EXPECT_EQ(state.lastSearch, "old");
}

TEST(FindSearchState, ReplaceAnsweredNoEverywhereChangesNothing) {
    QStringList text = {"old", "x", "old"};
    SearchState state;
    state.nextLine = 2;
    Answers answers({false, false});
    StringListLines lines(text);
    EXPECT_FALSE(state.replace(lines, "old", "new", answers.ask()));
    EXPECT_EQ(answers.askedLines, std::vector<int>({0, 2}));
    EXPECT_EQ(text, QStringList({"old", "x", "old"}));
    EXPECT_EQ(state.nextLine, 2);
}

TEST(FindSearchState, ReplaceAllAsksAgainOnTheSameLineAfterEveryYes) {
    const struct {
        const char* name;
        const char* with;
        std::vector<bool> replies;
        std::vector<int> asked;
        QStringList result;
    } cases[] = {
        {"replacement holds the search text",
         "aa",
         {true, true, false, true, false},
         {0, 0, 0, 2, 2},
         {"aaaab", "b", "aac"}},
        {"replacement without it", "x", {true, true, true}, {0, 0, 2}, {"xxb", "b", "xc"}},
        {"all answered No", "x", {false, false}, {0, 2}, {"aab", "b", "ac"}},
    };
    // Each Yes replaces the first a and asks about the same line again: with aa, aab becomes aaab,
    // then aaaab, then No; with x, aab turns into xab, then xxb with no a left. nextLine and found
    // stay as they were.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList text = {"aab", "b", "ac"};
        SearchState state;
        state.nextLine = 1;
        state.found = true;
        Answers answers(c.replies);
        StringListLines lines(text);
        state.replaceAll(lines, "a", c.with, answers.ask());
        EXPECT_EQ(answers.askedLines, c.asked);
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(state.nextLine, 1);
        EXPECT_TRUE(state.found);
    }
}

TEST(FindSearchState, ResetStartsANewSearch) {
    SearchState state;
    state.lastSearch = "x";
    state.nextLine = 9;
    state.found = true;
    state.reset();
    EXPECT_EQ(state.lastSearch, "");
    EXPECT_EQ(state.nextLine, 0);
    EXPECT_FALSE(state.found);
}
