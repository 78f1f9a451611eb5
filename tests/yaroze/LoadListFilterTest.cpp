/*
 * Tests the small store that remembers the last chosen load-list filter, and the rule that picks
 * the filter a folder starts on. startFilter is a pure function of the saved choice and the
 * folder's names. The store test writes through write() and checks the exact bytes on disk. It
 * then plants hand-made contents and expects read() to accept only what write() would have
 * produced.
 */
#include "yaroze/LoadListFilter.h"

#include "base/TextFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using kelvane::yaroze::LoadListFilter;

namespace {

// A name beginning with "auto" in any case, extension allowed, forces filter 1 over any saved
// choice, but only when no ".bsf" name is present. So {"Auto"} with a saved 4 gives 1, {"AUTO",
// "LIST.BSF"} falls back to 0, and "myauto" does not count.
TEST(LoadListFilter, StartsOnAutoFilesForAScriptWithoutABatchSendFile) {
    const struct {
        const char* name;
        std::optional<int> last;
        QStringList names;
        int start;
    } cases[] = {
        {"empty folder, no choice", std::nullopt, {}, 0},
        {"empty folder, a choice", 3, {}, 3},
        {"AUTO script", std::nullopt, {"AUTO", "main.c"}, 1},
        {"auto in lower case with an extension", 0, {"auto.txt"}, 1},
        {"Auto script over another choice", 4, {"Auto"}, 1},
        {"script and a BSF", std::nullopt, {"AUTO", "LIST.BSF"}, 0},
        {"script and a lower-case bsf, a choice", 2, {"list.bsf", "auto"}, 2},
        {"only a BATCH script", 5, {"BATCH1"}, 5},
        {"a name holding auto later", std::nullopt, {"myauto"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadListFilter::startFilter(c.last, c.names), c.start);
    }
}

// The file as Kelvane writes it is read back; anything else is ignored, never guessed at.
TEST(LoadListFilter, ReadsOnlyWhatItWrites) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const LoadListFilter store(dir.path());
    // Before anything is written there is no file, and read gives nothing.
    EXPECT_EQ(store.read(7), std::nullopt);
    store.write(4);
    // write() ends the number with CR LF.
    EXPECT_EQ(kelvane::base::readFileBytes(QDir(dir.path()).filePath("loadfilter.dat")), "4\r\n");
    // The 7 passed to read bounds the values it accepts: "7" itself is refused below, while 4 is
    // taken.
    EXPECT_EQ(store.read(7), 4);
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<int> read;
    } cases[] = {
        {"LF", "2\n", 2},
        {"no line end", "6", 6},
        {"beyond the pairs", "7\r\n", std::nullopt},
        {"negative", "-1\r\n", std::nullopt},
        {"not a number", "Auto\r\n", std::nullopt},
        {"leading zero", "01\r\n", std::nullopt},
        {"empty", "", std::nullopt},
        {"huge", QByteArray(1 << 20, '1'), std::nullopt},
        {"a number then rubbish", QByteArray("1\r\n") + QByteArray(100, 'x'), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same file at store.path(), so each read sees only that case's
        // bytes.
        kelvane::base::writeFileAtomically(store.path(), c.bytes);
        EXPECT_EQ(store.read(7), c.read);
    }
}

} // namespace
