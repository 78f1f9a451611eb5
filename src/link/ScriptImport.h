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

} // namespace kelvane::link
