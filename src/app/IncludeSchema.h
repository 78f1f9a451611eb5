#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The schema of a main file as its include lines make it: each header whose ".c" namesake lies in
// the working directory brings that source file in, every other include is listed as written.
namespace kelvane::app {

// The schema entry that include line `line` adds, given the entries so far; existsInWorkDir(fileName)
// says whether a file of that name exists in the working directory.
QString includeEntry(const QString& line, const QStringList& schema,
                     const std::function<bool(const QString&)>& existsInWorkDir);

// The whole schema of a main file: mainName, then one entry per line that contains "#include"
// (case-sensitive), in order.
QStringList schemaFromSource(const QString& mainName, const QStringList& lines,
                             const std::function<bool(const QString&)>& existsInWorkDir);

} // namespace kelvane::app
