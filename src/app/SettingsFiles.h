#pragma once

#include "common/Settings.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kelvane::app {

// The editor's choices beyond the settings record, as "editor.dat" keeps them.
struct EditorChoiceValues {
    bool colouring = false;
    bool lineNumbers = false;
    bool operator==(const EditorChoiceValues& o) const {
        return colouring == o.colouring && lineNumbers == o.lineNumbers;
    }
    bool operator!=(const EditorChoiceValues& o) const { return !(*this == o); }
};

// The settings files in the program directory: "defs.dat", "cols.dat", "key1.dat" to "key3.dat",
// and Kelvane's own "cc.dat" (the cross compiler Compile gives make, one line). Every failure
// throws kelvane::base::IoError with the text to show.
//
// Each file is read only as far as its kind can reach, so that a huge one (a damaged disk, a
// sparse file) costs no more than a small one: a keyword list at most KeywordFileLimit bytes, every
// other file at most SmallFileLimit (a record's tail beyond its own bytes is not used, as before). A
// file larger than that is refused as too large, naming it, as a damaged one is.
class SettingsFiles {
public:
    // The most a keyword list ("key1.dat" to "key3.dat") can hold: many thousands of words.
    static constexpr qint64 KeywordFileLimit = 1024 * 1024;
    // The most any other settings file can hold: a record, a line or two, with room to spare.
    static constexpr qint64 SmallFileLimit = 64 * 1024;

    explicit SettingsFiles(QString dir) : m_dir(std::move(dir)) {}

    // How many bytes the settings file called name can hold (KeywordFileLimit or SmallFileLimit).
    static qint64 limitOf(const QString& name);
    // The bytes of the file at path, read only up to limit; a larger file is refused with an
    // IoError naming it and its size. Other failures are readFileStart's.
    static QByteArray readWithin(const QString& path, qint64 limit);
    // Throws that refusal when bytes, read as readFileStart(path, limit + 1), are more than limit.
    static void checkWithin(const QByteArray& bytes, const QString& path, qint64 limit);

    QString path(const QString& name) const;
    bool exists(const QString& name) const;

    kelvane::common::SettingsRecord readDefs() const;
    void writeDefs(const kelvane::common::SettingsRecord& record) const;
    kelvane::common::StyleTable readStyles() const;
    void writeStyles(const kelvane::common::StyleTable& table) const;

    // Keyword list n (1..3); nothing when its file does not exist.
    std::optional<QStringList> readKeywords(int n) const;
    // Writes keyword list n, replacing its file.
    void writeKeywords(int n, const QStringList& lines) const;

    // The configured cross compiler, the first line of "cc.dat" as the file system's bytes
    // (QFile::decodeName) without the blanks around it; empty when the file does not exist. A line
    // holding a NUL byte, or bytes that would not come back the same when written again, is
    // refused (IoError naming the file) rather than shown changed.
    QString readCompiler() const;
    // Writes "cc.dat", the command as the file system's bytes and CR LF; an empty command with no
    // file there writes nothing.
    void writeCompiler(const QString& command) const;

    // "editor.dat": one line a choice, "colouring=on" or "=off", "line-numbers=on" or "=off", each
    // with CR LF; a choice not there is off, and so is every choice when the file does not exist.
    // A line of another form is refused (IoError naming the file and the line), not guessed at.
    EditorChoiceValues readEditorChoices() const;
    void writeEditorChoices(const EditorChoiceValues& values) const;

    static QString editorFile() { return QStringLiteral("editor.dat"); }
    static QString defsFile() { return QStringLiteral("defs.dat"); }
    static QString compilerFile() { return QStringLiteral("cc.dat"); }
    static QString colsFile() { return QStringLiteral("cols.dat"); }
    static QString keywordFile(int n) { return QStringLiteral("key%1.dat").arg(n); }

private:
    // A settings file's bytes or text lines, nothing when it does not exist; and writing one
    // whole. Failures name the file: "Cannot open file %s", "Cannot create file %s".
    std::optional<QByteArray> readBytesOf(const QString& name) const;
    std::optional<QStringList> readLinesOf(const QString& name) const;
    void writeBytesOf(const QString& name, const QByteArray& bytes) const;

    QString m_dir;
};

} // namespace kelvane::app
