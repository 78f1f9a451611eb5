#include "DownloadExe.h"
#include "LinkFixture.h"
#include "base/TextFile.h"

#include <QTemporaryDir>
#include <QtEndian>

using kelvane::base::IoError;

namespace {

// Executables whose section headers do not agree with the file, as a damaged or hostile file may.
class DownloadBounds : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        startSimulator();
        openLink();
        sim().clearWire();
    }

    void write(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static void put32(QByteArray& bytes, int at, quint32 value) { qToLittleEndian(value, bytes.data() + at); }

    static QByteArray twoSections() {
        DownloadExe exe;
        exe.sectionCount = 2;
        exe.entry = 0x80140000u;
        exe.sections.push_back({".text", 0x80140000u, QByteArray(100, '\x11')});
        exe.sections.push_back({".data", 0x80150000u, QByteArray(40, '\x22')});
        return exe.bytes();
    }

    static constexpr int SizeField = 76 + 40 + 16;   // of the second section
    static constexpr int OffsetField = 76 + 40 + 20; // of the second section

    QTemporaryDir dir;
};

// A truncated file still loads: what is missing goes as zeros, and the program starts as before.
TEST_F(DownloadBounds, ASectionPastTheEndOfTheFileGoesWithZerosForWhatIsMissing) {
    struct Case {
        const char* name;
        quint32 sizeDelta;   // added to the second section's size
        quint32 offsetDelta; // added to its file offset
        QByteArray expected;
    };
    const Case cases[] = {
        {"ends at the last byte", 0, 0, QByteArray(40, '\x22')},
        {"longer than the file", 60, 0, QByteArray(40, '\x22') + QByteArray(60, '\0')},
        {"starts past the end", 0, 4096, QByteArray(40, '\0')},
    };
    // Memory that is not zero to begin with, so the zeros are seen to arrive.
    write(QStringLiteral("fill.bin"), QByteArray(200, '\xee'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm.sendfile(QStringLiteral("dload@fill.bin@80150000"), dir.path());
        QByteArray bytes = twoSections();
        put32(bytes, SizeField, qFromLittleEndian<quint32>(bytes.constData() + SizeField) + c.sizeDelta);
        put32(bytes, OffsetField,
              qFromLittleEndian<quint32>(bytes.constData() + OffsetField) + c.offsetDelta);
        write(QStringLiteral("prog.exe"), bytes);
        comm.sendfile(QStringLiteral("load@prog.exe"), dir.path());
        EXPECT_TRUE(comm.loaddone());
        EXPECT_EQ(comm.execaddr(), 0x80140000u);
        EXPECT_EQ(sim().peek(0x80150000u, int(c.expected.size()) + 1), c.expected + '\xee');
    }
    EXPECT_TRUE(notices.isEmpty());
}

// A header asking for more than the console holds is damaged: hours of zeros are not sent.
TEST_F(DownloadBounds, ASectionLargerThanTheConsoleIsRefusedBeforeAnythingIsSent) {
    for (const quint32 size : {0x00200001u, 0x80140000u, 0xffffffffu}) {
        SCOPED_TRACE(size);
        QByteArray bytes = twoSections();
        put32(bytes, SizeField, size);
        write(QStringLiteral("huge.exe"), bytes);
        sim().clearWire();
        try {
            comm.sendfile(QStringLiteral("load@huge.exe"), dir.path());
            ADD_FAILURE() << "the load went on";
        } catch (const IoError& e) {
            EXPECT_EQ(e.runtimeText(), QStringLiteral("Section larger than the console's memory"));
        }
        EXPECT_FALSE(comm.loaddone());
        EXPECT_EQ(comm.execaddr(), 0u) << "a later go would start the refused program";
        comm.sendmsg(QStringLiteral("\r"));
        EXPECT_EQ(sim().wire(1), QByteArray("\r")) << "a section went out before the refusal";
    }
}

} // namespace
