/*
 * Tests Tf_comm, the window's link object, bound to a ScriptedDesk and a plain text view. The
 * first test feeds the log raw received bytes and direct calls, and after each step checks that
 * the view holds exactly the log's lines. This includes text that arrived before bind. The second
 * test sends command lines that sendfile refuses and checks the message box recorded by the desk
 * for each.
 */
#include "yaroze/Tf_comm.h"
#include "QtPrinters.h"
#include "ScriptedDesk.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kelvane::yaroze::Tf_comm;

namespace {

// The link object as the window has it: what the log holds is what "Memo4" shows, step by step and
// when bound late; refused lines come up as the message boxes they always were.
class Binding : public ::testing::Test {
protected:
    // An empty view gives an empty list rather than a single empty line, so that it compares equal
    // to an empty log.
    QStringList shown() const {
        const QString text = memo.toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    ScriptedDesk desk;
    QPlainTextEdit memo;
    Tf_comm comm;
};

TEST_F(Binding, TheViewShowsTheLogsLinesThroughEveryKindOfChange) {
    EXPECT_EQ(comm.objectName(), QStringLiteral("f_comm"));
    // The log is attached and receives text before bind, so bind must show what is already there.
    comm.log().attach();
    comm.log().received("early\r\n");
    comm.bind(desk, &memo);
    EXPECT_EQ(shown(), QStringList{"early"});
    // The steps split a line across chunks ("--" then "-"), erase with backspaces, add a line
    // holding a newline, clear the log and receive a prompt. After each step the view must match
    // the log.
    const QList<std::function<void()>> steps = {
        [&] { comm.log().received("dir\r\n--"); },
        [&] { comm.addlog(QStringLiteral("Sending file : a.tim")); },
        [&] { comm.log().received("-\r\nab"); },
        [&] { comm.log().received("\b\b"); },
        [&] { comm.addlog(QStringLiteral("one\ntwo")); },
        [&] { comm.clearlog(); },
        [&] { comm.log().received("\r\n>>"); },
    };
    for (int i = 0; i < steps.size(); ++i) {
        steps[i]();
        EXPECT_EQ(shown(), comm.log().lines()) << "after step " << i;
    }
}

TEST_F(Binding, ARefusedLineIsAMessageBoxWithOneOkButtonAndTheInformationSound) {
    comm.bind(desk, &memo);
    QTemporaryDir dir;
    struct Case {
        const char* line;
        const char* title;
        int icon;
    };
    const Case cases[] = {{"go", "No Load Done", kelvane::common::IconExclamation},
                          {"run@x", "Command Unknown", kelvane::common::IconInformation},
                          {"dload@x", "Address Missing", kelvane::common::IconExclamation}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts with no recorded boxes and queues one answer, so the single box it
        // opens is answered.
        desk.boxes.clear();
        desk.answerBox();
        // The folder is empty, so no file is found for any of these lines.
        comm.sendfile(QString::fromLatin1(c.line), dir.path());
        ASSERT_EQ(desk.boxes.size(), 1);
        EXPECT_EQ(desk.boxes[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(desk.boxes[0].icon, c.icon);
        EXPECT_EQ(desk.boxes[0].buttons, kelvane::common::ButtonsOk);
        EXPECT_EQ(desk.boxes[0].sound, kelvane::common::SoundInformation);
    }
}

} // namespace
