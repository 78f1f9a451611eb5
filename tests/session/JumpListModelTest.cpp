/*
 * Tests JumpListModel, a list of header strings paired with line numbers, and the signals it
 * emits: appended with the first new row, then lastRemoved and cleared. Most cases start from a
 * model that already holds one entry, so both the reported row and the kept prefix can be checked.
 */
#include "session/JumpListModel.h"

#include <gtest/gtest.h>

#include <vector>

using kelvane::session::JumpListModel;

namespace {

// The model's signals as short words, in order.
void watch(JumpListModel& model, std::vector<std::string>& seen) {
    // Called after any setup appends, so seen holds only the reports of the step under test, in
    // emission order.
    QObject::connect(&model, &JumpListModel::appended,
                     [&seen](int first) { seen.push_back("appended " + std::to_string(first)); });
    QObject::connect(&model, &JumpListModel::lastRemoved, [&seen] { seen.push_back("lastRemoved"); });
    QObject::connect(&model, &JumpListModel::cleared, [&seen] { seen.push_back("cleared"); });
}

} // namespace

TEST(JumpListModel, EntriesPairHeadersWithTheirLines) {
    const struct {
        const char* name;
        QStringList headers;
        QList<int> lines;
        QStringList keptHeaders;
        QList<int> keptLines;
        std::vector<std::string> reports;
    } cases[] = {
        {"pairs",
         {"int main(void)", "void tick(void)"},
         {9, 4},
         {"int main(void)", "void tick(void)"},
         {9, 4},
         {"appended 1"}},
        {"a header without a line is dropped", {"a", "b"}, {7}, {"a"}, {7}, {"appended 1"}},
        {"a line without a header is dropped", {"a"}, {7, 8}, {"a"}, {7}, {"appended 1"}},
        {"nothing to add reports nothing", {}, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JumpListModel model;
        // This seeded row 0 is why each non-empty case reports "appended 1".
        model.append({"first"}, {0});
        std::vector<std::string> seen;
        watch(model, seen);
        // Unequal lists are cut to the shorter length, so {"a","b"} with {7} keeps one pair. An
        // empty append emits nothing.
        model.append(c.headers, c.lines);
        EXPECT_EQ(model.headers(), QStringList{"first"} + c.keptHeaders);
        EXPECT_EQ(model.lines(), QList<int>{0} + c.keptLines);
        EXPECT_EQ(model.count(), 1 + int(c.keptHeaders.size()));
        EXPECT_EQ(seen, c.reports);
    }
}

TEST(JumpListModel, LineOfAnswersOnlyForRowsOfTheList) {
    JumpListModel model;
    model.append({"a", "b", "c"}, {4, 9, 9});
    const struct {
        int row;
        std::optional<int> line;
    } cases[] = {{0, 4}, {1, 9}, {2, 9}, {3, std::nullopt}, {-1, std::nullopt}};
    // Rows 3 and -1 fall outside the three entries and give nullopt. Lines may repeat: rows 1 and
    // 2 both give 9.
    for (const auto& c : cases)
        EXPECT_EQ(model.lineOf(c.row), c.line) << c.row;
}

TEST(JumpListModel, RemoveLastAndClear) {
    JumpListModel model;
    std::vector<std::string> seen;
    watch(model, seen);
    model.removeLast(); // nothing to remove: no report
    model.append({"a", "b"}, {1, 2});
    model.removeLast();
    EXPECT_EQ(model.headers(), QStringList{"a"});
    EXPECT_EQ(model.lines(), QList<int>{1});
    model.clear();
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(model.lineOf(0), std::nullopt);
    // The removeLast on the empty model emitted nothing, so the first report is the later append,
    // starting at row 0.
    EXPECT_EQ(seen, (std::vector<std::string>{"appended 0", "lastRemoved", "cleared"}));
}
