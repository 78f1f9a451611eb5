#include "ProgramFixture.h"

#include "app/AboutPreference.h"
#include "app/SettingsFiles.h"
#include "app/TfrmAboutbox.h"
#include "base/TextFile.h"
#include "common/Settings.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

using kelvane::app::AboutPreference;
using kelvane::app::SettingsFiles;
using kelvane::base::IoError;

namespace {

constexpr qint64 kHuge = 64LL * 1024 * 1024 * 1024; // 68719476736 bytes, sparse: no disk taken

// Settings files far larger than their kind can be (a damaged disk, a sparse file): each is named
// as too large and left as it is, and Kelvane starts and closes as it does with a damaged one.
class HugeSettings : public ProgramFixture {
protected:
    void makeHuge(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kHuge));
    }
    static QByteArray readStart(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(16) : QByteArray();
    }
    QString programDir() const { return QFileInfo(programFile(QStringLiteral("x"))).absolutePath(); }
};

struct HugeCase {
    const char* name;
    const char* limit;            // as the message says it
    std::function<void()> change; // a change that would be written over the file at close
};

TEST_F(HugeSettings, EachIsNamedAsTooLargeAndLeftAsItIs) {
    const HugeCase cases[] = {
        {"editor.dat", "65536", [this] { child<QAction>("SyntaxColouring1")->trigger(); }},
        {"about.dat", "65536",
         [this] {
             only<kelvane::app::TfrmAboutbox>()->findChild<QCheckBox*>("ShowOnActivation")->setChecked(false);
         }},
        {"cc.dat", "65536", [this] { child<QLineEdit>("EditCC")->setText("mipsel-linux-gnu-gcc"); }},
        {"defs.dat", "65536", [] {}}, // written at every close it was read
        {"cols.dat", "65536", [] {}},
        {"key1.dat", "1048576",
         [this] { syntaxPage()->findChild<QPlainTextEdit*>("Memo1")->setPlainText("sprite"); }},
    };
    for (const HugeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each on its own, as at a first start: no other settings file that a failure leaves unread.
        for (const QString& name : QDir(programDir()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(programFile(name)));
        const QString path = programFile(QString::fromLatin1(c.name));
        makeHuge(path);
        desk.answerError();
        start();
        ASSERT_EQ(desk.boxes.size(), 1);
        EXPECT_EQ(desk.boxes[0].text, "The settings file \"" + path +
                                          "\" is too large: 68719476736 bytes, more than the " + c.limit +
                                          " a file of its kind can hold.\n\nNot read, and left as it is when "
                                          "Kelvane closes: " +
                                          c.name +
                                          ".\nRepair or remove it to use the stored settings again.");
        c.change();
        ASSERT_TRUE(ide().FormClose());
        EXPECT_EQ(QFileInfo(path).size(), kHuge);
        EXPECT_EQ(readStart(path), QByteArray(16, '\0')) << "nothing was written over it";
        program.reset();
        desk.boxes.clear();
    }
}

// The limits are exact: a file of as many bytes as its kind can hold is read, one byte more is not.
struct LimitCase {
    const char* name;
    QByteArray start; // a good file's start; the rest up to the size is padding its kind ignores
    char pad;
    qint64 limit;
};

QByteArray sized(const LimitCase& c, qint64 size) {
    return c.start + QByteArray(int(size - c.start.size()), c.pad);
}

// Reads the file as Kelvane does at start; empty when it was read, else the refusal's text.
QString readAsAtStart(const QString& dir, const QString& name) {
    const SettingsFiles files(dir);
    try {
        if (name == SettingsFiles::editorFile())
            return files.readEditorChoices().colouring ? QString() : QStringLiteral("read wrong");
        if (name == AboutPreference::fileName())
            return AboutPreference(dir).read() ? QStringLiteral("read wrong") : QString();
        if (name == SettingsFiles::compilerFile())
            return files.readCompiler() == QStringLiteral("mipsel-gcc") ? QString()
                                                                        : QStringLiteral("read wrong");
        if (name == SettingsFiles::defsFile())
            return files.readDefs().synctime == 250 ? QString() : QStringLiteral("read wrong");
        if (name == SettingsFiles::colsFile())
            return files.readStyles().bold.at(0) ? QString() : QStringLiteral("read wrong");
        return files.readKeywords(1).value_or(QStringList()).value(0) == QStringLiteral("sprite")
                   ? QString()
                   : QStringLiteral("read wrong");
    } catch (const IoError& e) {
        return e.message();
    }
}

TEST_F(HugeSettings, AFileAsLargeAsItsKindCanHoldIsReadAndOneByteMoreIsNot) {
    kelvane::common::SettingsRecord record = kelvane::common::SettingsRecord::defaults();
    record.synctime = 250;
    kelvane::common::StyleTable styles;
    styles.bold[0] = true;
    const LimitCase cases[] = {
        {"editor.dat", "colouring=on\r\n", '\n', 65536}, {"about.dat", "0\r\n", 'x', 65536},
        {"cc.dat", "mipsel-gcc\r\n", '\n', 65536},       {"defs.dat", record.encode(), '\0', 65536},
        {"cols.dat", styles.encode(), '\0', 65536},      {"key1.dat", "sprite\r\n", '\n', 1048576},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString path = programFile(name);
        writeBytes(path, sized(c, c.limit));
        EXPECT_EQ(readAsAtStart(programDir(), name), QString());
        writeBytes(path, sized(c, c.limit + 1));
        EXPECT_EQ(
            readAsAtStart(programDir(), name),
            QStringLiteral("The settings file \"%1\" is too large: %2 bytes, more than the %3 a file of its "
                           "kind can hold.")
                .arg(path)
                .arg(c.limit + 1)
                .arg(c.limit));
        ASSERT_TRUE(QFile::remove(path));
    }
}

} // namespace
