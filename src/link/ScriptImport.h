#pragma once

#include <QString>
#include <QStringList>

// The batch send list's files: ".BSF" batch send files and the SIOCONS AUTO/BATCH scripts that
// are imported into batch lines.
namespace kelvane::link {

// Whether path names a batch send file: it holds ".BSF", in capitals, anywhere.
bool isBatchSendFile(const QString& path);

// Runs of two or more spaces as one space, then lower case: how every script line is read.
QString prepareScriptLine(const QString& line);

// The batch line that a SIOCONS script line gives: "dload@file@address", "load@file" or "go"
// (tested in that order as substrings of the prepared line), or an empty string when the line
// has none of them and is dropped.
QString importScriptLine(const QString& scriptLine);

// The batch lines of a whole script.
QStringList importScript(const QStringList& scriptLines);

// A script file's lines, read as every text file is (a NUL byte ends the text), and where a NUL
// byte cut them short: nulAt is its offset, -1 when there is none, and size the file's bytes.
struct ScriptFile {
    QStringList lines;
    qint64 nulAt = -1;
    qint64 size = 0;
};
// Throws IoError as reading the file does.
ScriptFile readScriptFile(const QString& path);
// What the user is told of a script cut short by a NUL byte, as the editor tells it of a source file:
// "auto holds a NUL byte after 57 of its 120 bytes; the lines after it are not read."
QString nulByteText(const QString& name, qint64 nulAt, qint64 size);

} // namespace kelvane::link
