#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Text and binary files as this program reads and writes them: 8-bit text in Latin-1 (every byte
// is one character and back), CR LF, lone CR or lone LF as line ends when reading, CR LF when
// writing, and every write made whole or not at all.
namespace kelvane::base {

// A failing file operation. what() is the runtime text shown to the user ("File not found" …),
// followed by the file's path on a line of its own and, when given, the system's reason
// ("No space left on device") on another.
class IoError : public std::runtime_error {
public:
    IoError(const QString& runtimeText, const QString& path, const QString& detail = QString());
    QString runtimeText() const { return m_runtimeText; }
    QString path() const { return m_path; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    QString m_runtimeText;
    QString m_path;
};

// The runtime's text for a failed read or write: "I/O error %d".
QString ioErrorText(int code);

// A line of a file as it lies there: its bytes, and the line end after them ("\r\n", "\r", "\n", or
// nothing for a last line without one).
struct ByteLine {
    QByteArray text;
    QByteArray end;
};

// Splits bytes into lines and keeps every byte: the texts and ends joined give the bytes back.
// CR LF, CR or LF end a line, a final line end does not start another (empty) line, and every
// other byte, NUL included, belongs to its line.
QList<ByteLine> splitByteLines(const QByteArray& bytes);

// Splits 8-bit text into lines: CR LF, CR or LF end a line, a NUL byte ends the text, and a
// final line end does not start another (empty) line.
QStringList splitTextLines(const QByteArray& bytes);

// The lines joined with CR LF after every line, the last one included, in Latin-1.
QByteArray joinTextLines(const QStringList& lines);

// Whether path names a regular file (a link to one counts), not a folder, named pipe or device.
bool isRegularFile(const QString& path);

// Opens file for reading if it is a regular file. Throws IoError ("File not found", "File access
// denied" with a reason line for a folder, pipe or device, "I/O error %d").
void openForReading(QFile& file);

// The whole file's bytes. Throws IoError ("File not found", "File access denied", "I/O error %d").
QByteArray readFileBytes(const QString& path);

// The file's first bytes, at most limit of them, for a reader that needs only the start of a file
// however large it has grown. Throws IoError as readFileBytes.
QByteArray readFileStart(const QString& path, qint64 limit);

// The file's lines by splitTextLines. Throws IoError as readFileBytes.
QStringList readTextLines(const QString& path);

// Writes bytes to path whole or not at all: a temporary file beside it, then a rename over the
// old one. A failure leaves any old file untouched and throws IoError ("File access denied",
// "Cannot create file %s", "I/O error %d").
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// The call that makes a written file's bytes reach the disk before it replaces the old one: fsync
// on Unix, answering 0 or -1 with errno set. A test puts another in place to make it fail as a
// disk may; setFileSync returns the one it replaces.
using FileSync = int (*)(int descriptor);
FileSync setFileSync(FileSync sync);

// writeFileAtomically of joinTextLines(lines).
void writeTextLines(const QString& path, const QStringList& lines);

// Text as stored in a file, Latin-1 with each LF written as CR LF (the editor's text is LF-only).
QByteArray toCrLfBytes(const QString& text);

// File bytes to editor text: Latin-1, CR LF and lone CR become LF, a NUL byte ends the text.
QString fromFileBytes(const QByteArray& bytes);

} // namespace kelvane::base
