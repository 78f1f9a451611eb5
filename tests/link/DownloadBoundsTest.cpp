#include "DownloadExe.h"
#include "LinkFixture.h"
#include "ScriptedDesk.h"
#include "TextFile.h"
#include "Workspace.h"

#include <QTemporaryDir>
#include <QtEndian>

using kelvane::common::IoError;

namespace {

// Executables whose section headers point past the end of the file, as a damaged or hostile file
// may: what such a section would send is zeros, up to 4 GB of them, so nothing may go out.
class DownloadBounds : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        comm.setWorkspace(&ws);
        comm.setDesk(&desk);
        startSimulator();
        openLink();
        sim().clearWire();
    }

    void write(const QString& name, const QByteArray& bytes) {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Loading name ends in "Read beyond end of file" with nothing sent and nothing taken.
    void expectRefused(const QString& name) {
        comm.loaddone = false;
        comm.execaddr = 0x80010000u;
        try {
            comm.sendfile(QStringLiteral("load@") + name, dir.path());
            FAIL() << "the load went on";
        } catch (const IoError& e) {
            EXPECT_EQ(e.runtimeText(), QStringLiteral("Read beyond end of file"));
        }
        EXPECT_FALSE(comm.loaddone);
        EXPECT_EQ(comm.execaddr, 0x80010000u);
        comm.sendmsg(QStringLiteral("\r"));
        EXPECT_EQ(sim().wire(1), QByteArray("\r")) << "a section went out before the refusal";
        EXPECT_TRUE(desk.boxes.isEmpty());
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
    kelvane::common::Workspace ws;
    ScriptedDesk desk;
};

TEST_F(DownloadBounds, ASectionLongerThanTheFileIsRefusedBeforeAnythingIsSent) {
    QByteArray bytes = twoSections();
    put32(bytes, SizeField, 6000);
    write(QStringLiteral("long.exe"), bytes);
    expectRefused(QStringLiteral("long.exe"));
}

TEST_F(DownloadBounds, ASectionStartingPastTheEndIsRefused) {
    QByteArray bytes = twoSections();
    put32(bytes, OffsetField, quint32(bytes.size()) + 4096);
    write(QStringLiteral("far.exe"), bytes);
    expectRefused(QStringLiteral("far.exe"));
}

TEST_F(DownloadBounds, ASectionEndingAtTheLastByteLoads) {
    const QByteArray bytes = twoSections();
    write(QStringLiteral("exact.exe"), bytes);
    comm.sendfile(QStringLiteral("load@exact.exe"), dir.path());
    EXPECT_TRUE(comm.loaddone);
    EXPECT_EQ(comm.execaddr, 0x80140000u);
    EXPECT_EQ(sim().peek(0x80150000u, 40), QByteArray(40, '\x22'));
}

} // namespace
