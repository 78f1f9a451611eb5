#include "link/TransferLog.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

using kelvane::link::NewLogLines;
using kelvane::link::TransferLog;

namespace {

TEST(TransferLog, HoldsNothingUntilAttached) {
    TransferLog log;
    log.addLine(QStringLiteral("early"));
    log.received("lost\r\npart");
    EXPECT_TRUE(log.lines().isEmpty());
    log.attach();
    log.received("ial\r\n");
    EXPECT_EQ(log.lines(), QStringList{"partial"}) << "the line being received goes on";
}

// The lines as a user reads them: the line being received grows in place, the program's own lines
// go above it, backspaces can take it back whole, a clear starts afresh.
TEST(TransferLog, KeepsTheLineBeingReceivedLast) {
    TransferLog log;
    log.attach();
    log.received("dir\r\n--");
    EXPECT_EQ(log.lines(), (QStringList{"dir", "--"}));
    log.addLine(QStringLiteral("Sending file : a.tim"));
    EXPECT_EQ(log.lines(), (QStringList{"dir", "Sending file : a.tim", "--"}));
    log.received("-\r\nab");
    EXPECT_EQ(log.lines(), (QStringList{"dir", "Sending file : a.tim", "---", "ab"}));
    log.received("\b\b");
    EXPECT_EQ(log.lines(), (QStringList{"dir", "Sending file : a.tim", "---"}));
    log.addLine(QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(log.lines(), (QStringList{"dir", "Sending file : a.tim", "---", "one", "two"}));
    log.clear();
    EXPECT_TRUE(log.lines().isEmpty());
    log.received("\r\n>>");
    EXPECT_EQ(log.lines(), QStringList{">>"}) << "an empty log takes no empty line";
}

// A wait's reader of the log sees each finished line once and the growing last line every time,
// whatever the log does around it: the program's own lines, a clear, a line taken back.
TEST(TransferLog, NewLinesAreHandedOutOnce) {
    TransferLog log;
    log.attach();
    NewLogLines reader(log);
    const auto take = [&] {
        const NewLogLines::Taken t = reader.take();
        return t.completed.join('|') + " / " + t.last;
    };
    log.received("dir\r\n---");
    EXPECT_EQ(take(), "dir / ---");
    EXPECT_EQ(take(), " / ---") << "nothing new";
    log.received("-\r\nName\r\n>");
    EXPECT_EQ(take(), "----|Name / >");
    log.addLine(QStringLiteral("own line"));
    EXPECT_EQ(take(), "own line / >");
    log.received("\b");
    EXPECT_EQ(take(), " / own line") << "the line taken back leaves the one before it last";
    log.received("a\r\nb");
    EXPECT_EQ(take(), "a / b");
    log.clear();
    EXPECT_EQ(take(), " / ");
    log.received("x\r\ny");
    EXPECT_EQ(take(), "x / y");
    NewLogLines second(log);
    EXPECT_EQ(second.take().completed, QStringList{"x"}) << "another reader starts from what the log holds";
}

} // namespace

namespace {

// A target that never stops talking: the log keeps its newest 10,000 lines, the oldest go, and a
// reader that has seen the first lines is handed only the new ones.
TEST(TransferLog, KeepsTenThousandLinesAtMost) {
    TransferLog log;
    log.attach();
    NewLogLines reader(log);
    QByteArray talk;
    for (int i = 0; i < 10005; ++i)
        talk += "line " + QByteArray::number(i) + "\r\n";
    log.received(talk.left(talk.indexOf("line 3\r\n")));
    EXPECT_EQ(reader.take().completed, (QStringList{"line 0", "line 1"})) << "the last line may still grow";
    log.received(talk.mid(talk.indexOf("line 3\r\n")));
    log.addLine(QStringLiteral("own"));
    EXPECT_EQ(log.lineCount(), 10000);
    EXPECT_EQ(log.lines().first(), QStringLiteral("line 6"));
    EXPECT_EQ(log.lines().last(), QStringLiteral("own"));
    EXPECT_EQ(log.firstNumber(), 6);
    const NewLogLines::Taken taken = reader.take();
    ASSERT_FALSE(taken.completed.isEmpty());
    EXPECT_EQ(taken.completed.first(), QStringLiteral("line 6")) << "the lines that went are not handed out";
    EXPECT_EQ(taken.completed.size(), 9999);
}

} // namespace
