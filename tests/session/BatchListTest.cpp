/*
 * Tests BatchList, an ordered list of text lines, through both its contents and its signals. Each
 * test fills a list with add or replace, clears the recorded signals where only a later step
 * matters, and then compares lines() with the recorded strings. Rows passed to add, setLine and
 * remove count from zero, while the positions that taken and takenAll fill in count from one.
 * Repeated rows and rows outside the list are expected to be ignored. save is expected to write
 * lines that readTextLines gives back unchanged, and to throw IoError when the path is a
 * directory.
 */
#include "session/BatchList.h"
#include "QtPrinters.h"
#include "base/TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kelvane::session::BatchList;

namespace {

// The list as the view sees it change: one line per signal.
struct Watched {
    BatchList list;
    // Each signal adds one entry in the order it was emitted, so a test compares the count and the
    // order of the signals as well as their arguments.
    QStringList said;
    Watched() {
        // The lambdas capture this, so each entry lands in this Watched's said list.
        QObject::connect(&list, &BatchList::added, [this](int row, const QString& line) {
            said << QStringLiteral("added %1 %2").arg(row).arg(line);
        });
        QObject::connect(&list, &BatchList::removed,
                         [this](int row) { said << QStringLiteral("removed %1").arg(row); });
        // replaced carries no row or line, so only the word is recorded.
        QObject::connect(&list, &BatchList::replaced, [this] { said << QStringLiteral("replaced"); });
        QObject::connect(&list, &BatchList::changed, [this](int row, const QString& line) {
            said << QStringLiteral("changed %1 %2").arg(row).arg(line);
        });
    }
};

// The shared starting list: rows 0 to 3 here are positions 1 to 4 in what taken reports.
const QStringList kFour{QStringLiteral("dload@a@80140000"), QStringLiteral("load@main"), QStringLiteral("go"),
                        QStringLiteral("dload@b@80150000")};

TEST(BatchList, AddAppendsAndSaysWhere) {
    Watched w;
    w.list.add(QStringLiteral("load@main"));
    w.list.add(QStringLiteral("go"));
    EXPECT_EQ(w.list.lines(), (QStringList{QStringLiteral("load@main"), QStringLiteral("go")}));
    EXPECT_EQ(w.said, (QStringList{QStringLiteral("added 0 load@main"), QStringLiteral("added 1 go")}));
}

// An edit in place: the line at its row replaced, said once; the same text or a row outside the
// list changes nothing.
TEST(BatchList, SetLineReplacesOneLineAndSaysWhich) {
    Watched w;
    w.list.replace(kFour);
    // Drops whatever replace recorded, so only the signals from setLine are compared.
    w.said.clear();
    w.list.setLine(1, QStringLiteral("load@other"));
    w.list.setLine(1, QStringLiteral("load@other"));
    // Row 4 is one past the last of four rows, the first row outside the list.
    w.list.setLine(4, QStringLiteral("go"));
    w.list.setLine(-1, QStringLiteral("go"));
    EXPECT_EQ(w.list.lines(), (QStringList{QStringLiteral("dload@a@80140000"), QStringLiteral("load@other"),
                                           QStringLiteral("go"), QStringLiteral("dload@b@80150000")}));
    EXPECT_EQ(w.said, QStringList{QStringLiteral("changed 1 load@other")});
}

// One row of the remove/taken table, run on kFour.
struct RowsCase {
    const char* name;
    QList<int> rows;
    QStringList remaining; // after remove(rows)
    QStringList said;      // what remove said, in order
    QStringList taken;     // taken(rows)
    // Counted from one. Taking rows {3, 1} gives positions {2, 4}, each row plus one, in ascending
    // row order.
    QList<int> positions;  // where the taken lines stand
};

// Makes a failing case print its name and not its bytes.
void PrintTo(const RowsCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchListRows : public ::testing::TestWithParam<RowsCase> {};

// taken runs first, on the full list, because remove would shift which line each row names.
TEST_P(BatchListRows, RemoveAndTakeTheLinesAtRows) {
    const RowsCase& c = GetParam();
    Watched w;
    w.list.replace(kFour);
    QList<int> positions;
    // taken only reads, so the following remove still sees all four lines.
    EXPECT_EQ(w.list.taken(c.rows, &positions), c.taken);
    EXPECT_EQ(positions, c.positions);
    w.said.clear();
    // Rows are removed from the highest down, so each row still names the line it named before the
    // call.
    w.list.remove(c.rows);
    EXPECT_EQ(w.list.lines(), c.remaining);
    EXPECT_EQ(w.said, c.said);
}

// SelectedOutOfOrder takes rows {3, 1}: the lines come back in row order with positions 2 and 4,
// and the removals are reported as row 3 then row 1. TwiceAndOutside passes {2, 2, -1, 4}: the
// duplicate 2 counts once, and -1 and 4 are dropped. All removes rows 3, 2, 1 and 0 in that order,
// leaving an empty list.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchListRows,
    ::testing::Values(RowsCase{"None", {}, kFour, {}, {}, {}},
                      RowsCase{"SelectedOutOfOrder",
                               {3, 1},
                               {QStringLiteral("dload@a@80140000"), QStringLiteral("go")},
                               {QStringLiteral("removed 3"), QStringLiteral("removed 1")},
                               {QStringLiteral("load@main"), QStringLiteral("dload@b@80150000")},
                               {2, 4}},
                      RowsCase{"TwiceAndOutside",
                               {2, 2, -1, 4},
                               {QStringLiteral("dload@a@80140000"), QStringLiteral("load@main"),
                                QStringLiteral("dload@b@80150000")},
                               {QStringLiteral("removed 2")},
                               {QStringLiteral("go")},
                               {3}},
                      RowsCase{"All",
                               {0, 1, 2, 3},
                               {},
                               {QStringLiteral("removed 3"), QStringLiteral("removed 2"),
                                QStringLiteral("removed 1"), QStringLiteral("removed 0")},
                               kFour,
                               {1, 2, 3, 4}}),
    [](const ::testing::TestParamInfo<RowsCase>& param) { return std::string(param.param.name); });

// takenAll is expected to match taken on every row: all lines with positions 1 to 4.
TEST(BatchList, TakenAllGivesEveryLineWithItsPosition) {
    BatchList list;
    list.replace(kFour);
    QList<int> positions;
    EXPECT_EQ(list.takenAll(&positions), kFour);
    EXPECT_EQ(positions, (QList<int>{1, 2, 3, 4}));
}

// The file lives in a temporary directory that is deleted when dir goes out of scope.
TEST(BatchList, SaveWritesEveryLineAndThrowsWhereItCannot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    BatchList list;
    list.replace({QStringLiteral("load@main"), QStringLiteral("go")});
    const QString path = QDir(dir.path()).filePath(QStringLiteral("GAME.BSF"));
    // A round trip: the file read back line by line must equal the list.
    list.save(path);
    EXPECT_EQ(kelvane::base::readTextLines(path), list.lines());
    // A folder where the file should be.
    EXPECT_THROW(list.save(dir.path()), kelvane::base::IoError);
}

} // namespace
