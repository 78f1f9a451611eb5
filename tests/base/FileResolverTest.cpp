/*
 * Checks resolveFile(folder, name), which looks up each part of name in turn without regard to
 * case and gives the path as it is on disk, in native separators. Both separators are accepted,
 * and "." parts and doubled separators are skipped. A ".." part drops the part before it, even one
 * that does not exist. When nothing matches, the name as written is joined to the folder. An
 * absolute name is looked up from its root.
 */
#include "base/FileResolver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace kelvane::base;

namespace {

class FileResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* folder : {"Data", "Sub", "Both", "Upper", "Mix", "MIX"})
            ASSERT_TRUE(QDir(m_dir.path()).mkdir(folder));
        // Both, Mix and MIX hold names that differ only in case, as a case-sensitive file system allows.
        for (const char* file :
             {"main.c", "Data/Tex.TIM", "Both/abc.c", "Both/ABC.C", "Upper/PAD.H", "Mix/File.c"}) {
            QFile f(m_dir.filePath(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // resolveFile answers in native separators, so each expected path is converted the same way.
    QString inDir(const QString& relative) const {
        return QDir::toNativeSeparators(m_dir.filePath(relative));
    }

    QTemporaryDir m_dir;
};

TEST_F(FileResolverTest, FindsTheFileANameMeans) {
    struct Case {
        QString name;
        QString found;
    };
    // For "both\\Abc.c", neither "abc.c" nor "ABC.C" matches exactly, and "ABC.C" comes first
    // because upper-case letters have lower code points. "main.c\\x" finds no folder under a plain
    // file, so it is returned as written.
    const std::vector<Case> cases = {
        {"main.c", "main.c"},
        {"MAIN.C", "main.c"},
        {"Data/Tex.TIM", "Data/Tex.TIM"},
        {"data\\tex.tim", "Data/Tex.TIM"},
        {"DATA/TEX.TIM", "Data/Tex.TIM"},
        {".\\Data\\.\\tex.tim", "Data/Tex.TIM"},
        {"Data//tex.tim", "Data/Tex.TIM"},
        {"sub\\..\\Main.c", "main.c"},
        {"nosuch\\..\\MAIN.C", "main.c"},
        {"upper\\pad.h", "Upper/PAD.H"},
        {"data", "Data"},
        // Several entries match: the exact one wins, else the first in code-point order.
        {"Both\\abc.c", "Both/abc.c"},
        {"both\\ABC.C", "Both/ABC.C"},
        {"both\\Abc.c", "Both/ABC.C"},
        {"Mix\\file.c", "Mix/File.c"},
        // Nothing matches: the name as written, joined to the folder.
        {"missing.c", "missing.c"},
        {"data\\missing.tim", "data/missing.tim"},
        {"nosuch\\Tex.TIM", "nosuch/Tex.TIM"},
        {"main.c\\x", "main.c/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveFile(m_dir.path(), c.name), inDir(c.found)) << c.name.toStdString();
}

TEST_F(FileResolverTest, ResolvesAnAbsoluteNameFromItsRoot) {
    // Backslashes make the absolute name look like one written with the other separator.
    QString name = m_dir.path() + "/DATA/tex.tim";
    name.replace('/', '\\');
    EXPECT_EQ(resolveFile(m_dir.filePath("Sub"), name), inDir("Data/Tex.TIM"));
    EXPECT_EQ(resolveFile(m_dir.filePath("Sub"), m_dir.filePath("MAIN.C")), inDir("main.c"));
    EXPECT_EQ(resolveFile(m_dir.filePath("Sub"), m_dir.filePath("none.c")), inDir("none.c"));
}

} // namespace
