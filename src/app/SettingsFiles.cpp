/*
 * Reads and writes the settings files in one directory by name, capping each read at the limit for
 * its kind and replacing each file whole through writeFileAtomically. The record and style files
 * go through readWithin and their decoders. Keyword lists, the compiler line and the editor
 * choices go through readBytesOf, which returns nothing for a missing file and reworded open
 * failures so they name the file. Each error raised here is an IoError carrying the text to show.
 */
#include "app/SettingsFiles.h"

#include "base/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelvane::app {

using namespace kelvane::common;

using namespace kelvane::base;

QString SettingsFiles::path(const QString& name) const {
    return QDir(m_dir).filePath(name);
}

bool SettingsFiles::exists(const QString& name) const {
    return QFileInfo::exists(path(name));
}

qint64 SettingsFiles::limitOf(const QString& name) {
    // Only "key1.dat" to "key3.dat" get the keyword limit; any other name, "key4.dat" included,
    // gets SmallFileLimit.
    for (int n = 1; n <= 3; ++n)
        if (name == keywordFile(n)) return KeywordFileLimit;
    return SmallFileLimit;
}

void SettingsFiles::checkWithin(const QByteArray& bytes, const QString& path, qint64 limit) {
    if (bytes.size() <= limit) return;
    // The size reported is the file's size on disk, not bytes.size(), which stops at limit + 1.
    // For example, a 200000-byte "defs.dat" reads 65537 bytes, fails 65537 <= 65536, and the
    // message names 200000.
    throw IoError(
        QStringLiteral("The settings file \"%1\" is too large: %2 bytes, more than the %3 a file of its "
                       "kind can hold.")
            .arg(QDir::toNativeSeparators(path))
            .arg(QFileInfo(path).size())
            .arg(limit),
        QString());
}

QByteArray SettingsFiles::readWithin(const QString& path, qint64 limit) {
    // One byte more than the limit tells a file that is too large without reading it.
    QByteArray bytes = readFileStart(path, limit + 1);
    checkWithin(bytes, path, limit);
    return bytes;
}

SettingsRecord SettingsFiles::readDefs() const {
    const QString file = path(defsFile());
    return SettingsRecord::decode(readWithin(file, limitOf(defsFile())), file);
}

void SettingsFiles::writeDefs(const SettingsRecord& record) const {
    writeFileAtomically(path(defsFile()), record.encode());
}

StyleTable SettingsFiles::readStyles() const {
    const QString file = path(colsFile());
    return StyleTable::decode(readWithin(file, limitOf(colsFile())), file);
}

void SettingsFiles::writeStyles(const StyleTable& table) const {
    writeFileAtomically(path(colsFile()), table.encode());
}

std::optional<QStringList> SettingsFiles::readKeywords(int n) const {
    return readLinesOf(keywordFile(n));
}

std::optional<QStringList> SettingsFiles::readLinesOf(const QString& name) const {
    const std::optional<QByteArray> bytes = readBytesOf(name);
    if (!bytes) return std::nullopt;
    return splitTextLines(*bytes);
}

std::optional<QByteArray> SettingsFiles::readBytesOf(const QString& name) const {
    const QString file = path(name);
    // A missing file is no error: callers get nullopt and fall back to their defaults.
    if (!QFileInfo::exists(file)) return std::nullopt;
    const qint64 limit = limitOf(name);
    QByteArray bytes;
    try {
        bytes = readFileStart(file, limit + 1);
    } catch (const IoError& e) {
        throw IoError(QStringLiteral("Cannot open file \"%1\". %2")
                          .arg(QDir::toNativeSeparators(file), e.runtimeText()),
                      QString());
    }
    // This runs outside the try, so the too-large refusal keeps its own text rather than being
    // wrapped as "Cannot open file".
    checkWithin(bytes, file, limit);
    return bytes;
}

void SettingsFiles::writeKeywords(int n, const QStringList& lines) const {
    writeBytesOf(keywordFile(n), joinTextLines(lines));
}

void SettingsFiles::writeBytesOf(const QString& name, const QByteArray& bytes) const {
    const QString file = path(name);
    try {
        writeFileAtomically(file, bytes);
    } catch (const IoError& e) {
        QString text = QStringLiteral("Cannot create file \"%1\"").arg(QDir::toNativeSeparators(file));
        // When the underlying text is just "Cannot create file", adding it would repeat the start
        // of the message, so only other texts follow after a full stop.
        if (e.runtimeText() != QLatin1String("Cannot create file"))
            text += QStringLiteral(". ") + e.runtimeText();
        throw IoError(text, QString());
    }
}

QString SettingsFiles::readCompiler() const {
    const std::optional<QByteArray> bytes = readBytesOf(compilerFile());
    if (!bytes) return {};
    const QList<ByteLine> lines = splitByteLines(*bytes);
    // Only the first line counts; an empty file gives an empty command.
    const QByteArray line = lines.isEmpty() ? QByteArray() : lines.first().text;
    const QString command = QFile::decodeName(line);
    // A command shown changed would go to make changed, and be written back so at close.
    const QString file = QDir::toNativeSeparators(path(compilerFile()));
    // The NUL test comes first, so that case gets its own message rather than the encoding one.
    if (line.contains('\0'))
        throw IoError(QStringLiteral("The cross compiler in \"%1\" holds a NUL byte.").arg(file), QString());
    if (QFile::encodeName(command) != line)
        throw IoError(
            QStringLiteral(
                "The cross compiler in \"%1\" holds bytes that are not text in this system's encoding.")
                .arg(file),
            QString());
    return command.trimmed();
}

void SettingsFiles::writeCompiler(const QString& command) const {
    // Skipping here keeps a fresh directory without an empty "cc.dat". Once the file exists, an
    // empty command still rewrites it as a bare CR LF, which reads back as empty.
    if (command.trimmed().isEmpty() && !exists(compilerFile())) return;
    writeBytesOf(compilerFile(), QFile::encodeName(command.trimmed()) + "\r\n");
}

namespace {
constexpr char kColouring[] = "colouring";
constexpr char kLineNumbers[] = "line-numbers";
} // namespace

EditorChoiceValues SettingsFiles::readEditorChoices() const {
    EditorChoiceValues values;
    const std::optional<QByteArray> bytes = readBytesOf(editorFile());
    if (!bytes) return values;
    for (const ByteLine& line : splitByteLines(*bytes)) {
        const QByteArray text = line.text.trimmed();
        if (text.isEmpty()) continue;
        // A line with no '=' gives eq of -1. left(-1) then yields the whole line as the name and
        // the value stays empty, so the line is refused below.
        const qsizetype eq = text.indexOf('=');
        const QByteArray name = text.left(eq).trimmed();
        const QByteArray value = eq < 0 ? QByteArray() : text.mid(eq + 1).trimmed();
        // The pointer goes into values, so when a name appears twice the later line wins.
        bool* choice = name == kColouring     ? &values.colouring
                       : name == kLineNumbers ? &values.lineNumbers
                                              : nullptr;
        // Both an unknown name and a value other than exactly "on" or "off" (after trimming) are
        // refused, never taken as off.
        if (!choice || (value != "on" && value != "off"))
            throw IoError(QStringLiteral("The editor's choices in \"%1\" hold a line Kelvane does not know: "
                                         "\"%2\". A line reads colouring=on or line-numbers=off.")
                              .arg(QDir::toNativeSeparators(path(editorFile())), QString::fromUtf8(text)),
                          QString());
        *choice = value == "on";
    }
    return values;
}

void SettingsFiles::writeEditorChoices(const EditorChoiceValues& values) const {
    const auto line = [](const char* name, bool on) {
        return QByteArray(name) + (on ? "=on\r\n" : "=off\r\n");
    };
    // Both choices are always written, colouring first, so the file read back holds exactly these
    // two lines.
    writeBytesOf(editorFile(), line(kColouring, values.colouring) + line(kLineNumbers, values.lineNumbers));
}

} // namespace kelvane::app
