#include "SettingsFiles.h"

#include "TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane::app {

using namespace kelvane::common;

QString SettingsFiles::path(const QString& name) const {
    return QDir(m_dir).filePath(name);
}

bool SettingsFiles::exists(const QString& name) const {
    return QFileInfo::exists(path(name));
}

SettingsRecord SettingsFiles::readDefs() const {
    const QString file = path(defsFile());
    return SettingsRecord::decode(readFileBytes(file), file);
}

void SettingsFiles::writeDefs(const SettingsRecord& record) const {
    writeFileAtomically(path(defsFile()), record.encode());
}

StyleTable SettingsFiles::readStyles() const {
    const QString file = path(colsFile());
    return StyleTable::decode(readFileBytes(file), file);
}

void SettingsFiles::writeStyles(const StyleTable& table) const {
    writeFileAtomically(path(colsFile()), table.encode());
}

std::optional<QStringList> SettingsFiles::readKeywords(int n) const {
    return readLinesOf(keywordFile(n));
}

std::optional<QStringList> SettingsFiles::readLinesOf(const QString& name) const {
    const QString file = path(name);
    if (!QFileInfo::exists(file))
        return std::nullopt;
    try {
        return readTextLines(file);
    } catch (const IoError& e) {
        throw IoError(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(file), e.runtimeText()),
                      QString());
    }
}

void SettingsFiles::writeKeywords(int n, const QStringList& lines) const {
    writeLinesOf(keywordFile(n), lines);
}

void SettingsFiles::writeLinesOf(const QString& name, const QStringList& lines) const {
    const QString file = path(name);
    try {
        writeTextLines(file, lines);
    } catch (const IoError& e) {
        QString text = QStringLiteral("Cannot create file \"%1\"").arg(QDir::toNativeSeparators(file));
        if (e.runtimeText() != QLatin1String("Cannot create file"))
            text += QStringLiteral(". ") + e.runtimeText();
        throw IoError(text, QString());
    }
}

QString SettingsFiles::readCompiler() const {
    const std::optional<QStringList> lines = readLinesOf(compilerFile());
    return lines && !lines->isEmpty() ? lines->first().trimmed() : QString();
}

void SettingsFiles::writeCompiler(const QString& command) const {
    if (command.trimmed().isEmpty() && !exists(compilerFile())) return;
    writeLinesOf(compilerFile(), {command.trimmed()});
}

} // namespace kelvane::app
