#include "ProgramFixture.h"

#include "common/Settings.h"
#include "toolchain/OptionsPage.h"

#include <QLineEdit>

using namespace kelvane::common;

namespace {

// The bytes of a literal that may hold NUL bytes.
template <size_t N> QByteArray raw(const char (&text)[N]) {
    return QByteArray(text, N - 1);
}

// "cc.dat", the cross compiler of the Compiler Options page: what it holds is shown as it is or
// refused and left alone, never shown changed and written back changed.
class CompilerSetting : public ProgramFixture {
protected:
    QLineEdit* field() { return child<QLineEdit>("EditCC"); }

    void restart() {
        program.reset();
        desk.boxes.clear();
        start();
    }
};

TEST_F(CompilerSetting, ACloseLeavesCcDatByteForByteAndWhatTheFieldCannotShowIsRefusedAndNamed) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString shown;
        const char* refusal; // how the start-up message goes on after the file's name; none: read
    };
    // 21 + 48005 = 48026 characters, beyond the field's 32767.
    const QByteArray tooLong = "mipsel-linux-gnu-gcc " + QByteArray(48005, 'O') + "\r\n";
    const Case cases[] = {
        {"plain", "mipsel-custom-gcc -march=r3000\r\n", "mipsel-custom-gcc -march=r3000", nullptr},
        {"UTF-8 with LF and a second line", "/opt/cr\xc3\xa9/bin/mipsel-gcc -O2\n  spare\n",
         QString::fromUtf8("/opt/cr\xc3\xa9/bin/mipsel-gcc -O2"), nullptr},
        {"blanks around it", "  gcc  \r\n", "gcc", nullptr},
        {"Latin-1", "/opt/cr\xe9/gcc\r\n", "", "holds bytes that are not text in this system's encoding."},
        {"NUL", raw("gcc\0 -O2\r\n"), "", "holds a NUL byte."},
        {"too long", tooLong, "", "is 48026 characters long, more than the 32767 the field holds."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(programFile("cc.dat"), c.bytes);
        if (c.refusal) desk.answerError();
        restart();
        EXPECT_EQ(field()->text(), c.shown);
        if (c.refusal) {
            ASSERT_EQ(desk.boxes.size(), 1);
            const QString text = desk.boxes[0].text;
            EXPECT_EQ(text,
                      "The cross compiler in \"" + programFile("cc.dat") + "\" " + c.refusal +
                          "\n\nNot read, and left as it is when Kelvane closes: cc.dat.\nRepair or remove it "
                          "to use the stored settings again.");
        } else {
            EXPECT_TRUE(desk.boxes.isEmpty()) << desk.boxes.value(0).text.toStdString();
        }
        ASSERT_TRUE(ide().FormClose());
        EXPECT_EQ(readBytes(programFile("cc.dat")), c.bytes);
    }
}

TEST_F(CompilerSetting, AChangedCompilerIsStoredInTheFileSystemsBytesAndComesBackTheSame) {
    struct Case {
        QString typed;
        QByteArray stored;
    };
    const Case cases[] = {
        {"mipsel-custom-gcc -march=r3000", "mipsel-custom-gcc -march=r3000\r\n"},
        // Beyond Latin-1: once stored as "?".
        {QString::fromUtf8("/opt/\xce\xbb-tools/mipsel-gcc -DNAME=\xe2\x82\xac"),
         "/opt/\xce\xbb-tools/mipsel-gcc -DNAME=\xe2\x82\xac\r\n"},
        {QString::fromUtf8("/opt/caf\xc3\xa9/gcc"), "/opt/caf\xc3\xa9/gcc\r\n"},
        // Emptied: the compiler found on the search path from now on.
        {"", "\r\n"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        field()->setText(c.typed);
        ASSERT_TRUE(ide().FormClose());
        EXPECT_EQ(readBytes(programFile("cc.dat")), c.stored);
        restart();
        EXPECT_EQ(field()->text(), c.typed);
        EXPECT_TRUE(desk.boxes.isEmpty()) << desk.boxes.value(0).text.toStdString();
    }
}

// A cc.dat that cannot be written must not keep the window open: the others are written, the
// user is told which file was not, and the window closes.
TEST_F(CompilerSetting, ACcDatThatIsAFolderIsNamedAndTheWindowStillCloses) {
    ASSERT_TRUE(QDir().mkdir(programFile("cc.dat")));
    desk.answerError();
    start();
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].text,
              "Cannot open file \"" + programFile("cc.dat") +
                  "\". File access denied\n\nNot read, and left as it is when Kelvane closes: "
                  "cc.dat.\nRepair or remove it to use the stored settings again.");
    field()->setText("mipsel-custom-gcc");
    ASSERT_TRUE(ide().close()) << "the window stayed open";
    EXPECT_TRUE(QFileInfo(programFile("cc.dat")).isDir());
    EXPECT_EQ(desk.boxes.size(), 1) << "a file that was not read is not written, and there is nothing to say";

    // Made a folder while Kelvane runs: the close says so, writes the others and goes on.
    ASSERT_TRUE(QDir().rmdir(programFile("cc.dat")));
    restart();
    ASSERT_TRUE(QDir().mkdir(programFile("cc.dat")));
    field()->setText("mipsel-custom-gcc");
    ide().workspace().settings().synctime = 777;
    desk.answerError();
    ASSERT_TRUE(ide().close()) << "the window stayed open";
    ASSERT_EQ(desk.boxes.size(), 1);
    EXPECT_EQ(desk.boxes[0].text,
              "Cannot create file \"" + programFile("cc.dat") +
                  "\". File access denied\n\nThe cross compiler is not kept; Kelvane closes all "
                  "the same.");
    EXPECT_TRUE(QFileInfo(programFile("cc.dat")).isDir());
    EXPECT_EQ(SettingsRecord::decode(readBytes(programFile("defs.dat"))).synctime, 777);
}

} // namespace
