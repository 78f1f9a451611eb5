/*
 * Reads and writes whole files as bytes or as Latin-1 lines, turning every failure into an IoError
 * that names the problem and the path. Reads go through readFileBytes, which sorts a failed open
 * into not found, access denied or a numbered I/O error. Writes go through writeFileAtomically,
 * which fills a QSaveFile and commits it, so the target is replaced whole or not at all. Lines are
 * split on CR, LF or CRLF and end at the first NUL; they are written back with CRLF after each
 * one.
 */
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kelvane::common {

namespace {

std::string whatText(const QString& runtimeText, const QString& path) {
    // what() holds the message with the path on a second line; an empty path leaves just the
    // message.
    return (path.isEmpty() ? runtimeText : runtimeText + QLatin1Char('\n') + path).toStdString();
}

QString ioErrorText(int code) {
    return QStringLiteral("I/O error %1").arg(code);
}

// Where a failed open went wrong, told the way the user knows it.
[[noreturn]] void throwReadError(const QString& path, QFileDevice::FileError error) {
    // Checked in this order: a missing file first, then a directory or an unreadable file, and
    // otherwise the device's error code as a number.
    const QFileInfo info(path);
    if (!info.exists()) throw IoError(QStringLiteral("File not found"), path);
    if (info.isDir() || !info.isReadable()) throw IoError(QStringLiteral("File access denied"), path);
    throw IoError(ioErrorText(error), path);
}

// A save file that cannot be opened names an existing file we may not replace, or a temporary
// file that could not be created beside it.
[[noreturn]] void throwCreateError(const QString& path) {
    const QFileInfo info(path);
    // A directory, or an existing file that cannot be written, is denied; any other failure to
    // open is reported as not creatable.
    if (info.isDir() || (info.exists() && !info.isWritable()))
        throw IoError(QStringLiteral("File access denied"), path);
    throw IoError(QStringLiteral("Cannot create file"), path);
}

} // namespace

IoError::IoError(const QString& runtimeText, const QString& path)
    : std::runtime_error(whatText(runtimeText, path)), m_runtimeText(runtimeText), m_path(path) {}

QStringList splitTextLines(const QByteArray& bytes) {
    QStringList lines;
    QString line;
    // Each byte maps to one character (Latin-1). For example "a\r\nb\rc\n\nd" gives "a", "b", "c",
    // "", "d"; a trailing line break adds no empty line, since the last line is appended only when
    // it is non-empty.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (ch == '\0') break;
        if (ch == '\r' || ch == '\n') {
            lines.append(line);
            line.clear();
            // The LF after a CR is skipped, so that CRLF counts as one break, not two.
            if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            continue;
        }
        line.append(QChar(static_cast<unsigned char>(ch)));
    }
    if (!line.isEmpty()) lines.append(line);
    return lines;
}

QByteArray joinTextLines(const QStringList& lines) {
    QByteArray bytes;
    // Every line, the last one included, ends in CRLF, so splitTextLines reads back the same list.
    for (const QString& line : lines) {
        bytes.append(line.toLatin1());
        bytes.append("\r\n");
    }
    return bytes;
}

QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    // A directory is sent to throwReadError as well, which reports it as access denied.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) throwReadError(path, file.error());
    QByteArray bytes = file.readAll();
    // readAll can still fail after a good open; that error is reported by its number.
    if (file.error() != QFileDevice::NoError) throw IoError(ioErrorText(file.error()), path);
    return bytes;
}

QStringList readTextLines(const QString& path) {
    return splitTextLines(readFileBytes(path));
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Writing straight into the old file could leave it half written.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) throwCreateError(path);
    // A short write cancels the save file, so the old file stays as it was; the error code is
    // taken before cancelling.
    if (file.write(bytes) != bytes.size()) {
        const QFileDevice::FileError error = file.error();
        file.cancelWriting();
        throw IoError(ioErrorText(error), path);
    }
    // commit is the moment the target is replaced; if it fails, the old file remains.
    if (!file.commit()) throw IoError(ioErrorText(file.error()), path);
}

void writeTextLines(const QString& path, const QStringList& lines) {
    writeFileAtomically(path, joinTextLines(lines));
}

// Expects LF-only text, as fromFileBytes produces; every LF becomes CRLF.
QByteArray toCrLfBytes(const QString& text) {
    QByteArray bytes = text.toLatin1();
    bytes.replace('\n', "\r\n");
    return bytes;
}

QString fromFileBytes(const QByteArray& bytes) {
    QByteArray text = bytes;
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0) text.truncate(nul);
    // CRLF must be replaced before a lone CR, or each CRLF would turn into two breaks: "a\r\nb\rc"
    // gives "a\nb\nc".
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return QString::fromLatin1(text);
}

} // namespace kelvane::common
