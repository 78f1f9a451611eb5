#include "base/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <utility>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace kelvane::base {

namespace {

std::string whatText(const QString& runtimeText, const QString& path, const QString& detail) {
    QString text = runtimeText;
    for (const QString& line : {path, detail})
        if (!line.isEmpty()) text += QLatin1Char('\n') + line;
    return text.toStdString();
}

QString notRegularText(const QFileInfo& info) {
    if (info.isDir()) return QStringLiteral("It is a folder, not a file.");
    return QStringLiteral(
        "It is not a regular file (a named pipe, a device or a socket), so it is not read.");
}

// Where a failed open went wrong, told the way the user knows it.
[[noreturn]] void throwReadError(const QString& path, QFileDevice::FileError error) {
    const QFileInfo info(path);
    if (!info.exists()) throw IoError(QStringLiteral("File not found"), path);
    if (!info.isFile()) throw IoError(QStringLiteral("File access denied"), path, notRegularText(info));
    if (!info.isReadable()) throw IoError(QStringLiteral("File access denied"), path);
    throw IoError(ioErrorText(error), path);
}

// A save file that cannot be opened names an existing file we may not replace, or a temporary
// file that could not be created beside it.
[[noreturn]] void throwCreateError(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() || (info.exists() && !info.isWritable()))
        throw IoError(QStringLiteral("File access denied"), path);
    throw IoError(QStringLiteral("Cannot create file"), path);
}

} // namespace

namespace {

int systemSync(int descriptor) {
#ifdef Q_OS_UNIX
    return ::fsync(descriptor);
#else
    Q_UNUSED(descriptor);
    return 0;
#endif
}

FileSync g_fileSync = systemSync;

} // namespace

FileSync setFileSync(FileSync sync) {
    return std::exchange(g_fileSync, sync ? sync : systemSync);
}

QString ioErrorText(int code) {
    return QStringLiteral("I/O error %1").arg(code);
}

IoError::IoError(const QString& runtimeText, const QString& path, const QString& detail)
    : std::runtime_error(whatText(runtimeText, path, detail)), m_runtimeText(runtimeText), m_path(path) {}

QList<ByteLine> splitByteLines(const QByteArray& bytes) {
    QList<ByteLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (ch != '\r' && ch != '\n') continue;
        const qsizetype endSize = ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        lines.append({bytes.mid(start, i - start), bytes.mid(i, endSize)});
        i += endSize - 1;
        start = i + 1;
    }
    if (start < bytes.size()) lines.append({bytes.mid(start), QByteArray()});
    return lines;
}

QStringList splitTextLines(const QByteArray& bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    QStringList lines;
    for (const ByteLine& line : splitByteLines(nul < 0 ? bytes : bytes.left(nul)))
        lines.append(QString::fromLatin1(line.text));
    return lines;
}

QByteArray joinTextLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes.append(line.toLatin1());
        bytes.append("\r\n");
    }
    return bytes;
}

bool isRegularFile(const QString& path) {
    return QFileInfo(path).isFile();
}

void openForReading(QFile& file) {
    // Opening a named pipe waits for a writer that may never come, with the window frozen.
    if (!isRegularFile(file.fileName()) || !file.open(QIODevice::ReadOnly))
        throwReadError(file.fileName(), file.error());
}

QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    openForReading(file);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw IoError(ioErrorText(file.error()), path);
    return bytes;
}

QByteArray readFileStart(const QString& path, qint64 limit) {
    QFile file(path);
    openForReading(file);
    QByteArray bytes = file.read(limit);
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
    // Unbuffered, so that a full disk shows in write()'s result: commit() does not report a final
    // flush that failed, and would put an empty or short file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throwCreateError(path);
    const auto fail = [&file, &path](int systemError) {
        const QFileDevice::FileError error = file.error();
        // Qt leaves the reason out of a write that went part way; the system's words say it.
        const QString detail =
            systemError != 0 ? QString::fromLocal8Bit(std::strerror(systemError)) : file.errorString();
        file.cancelWriting();
        throw IoError(ioErrorText(error == QFileDevice::NoError ? QFileDevice::WriteError : error), path,
                      detail);
    };
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) fail(errno);
    // Some file systems only find out at this point that the data has no room.
    errno = 0;
    if (g_fileSync(file.handle()) != 0) fail(errno);
    if (!file.commit()) throw IoError(ioErrorText(file.error()), path, file.errorString());
}

void writeTextLines(const QString& path, const QStringList& lines) {
    writeFileAtomically(path, joinTextLines(lines));
}

QByteArray toCrLfBytes(const QString& text) {
    QByteArray bytes = text.toLatin1();
    bytes.replace('\n', "\r\n");
    return bytes;
}

QString fromFileBytes(const QByteArray& bytes) {
    QByteArray text = bytes;
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0) text.truncate(nul);
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return QString::fromLatin1(text);
}

} // namespace kelvane::base
