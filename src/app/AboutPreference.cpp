#include "app/AboutPreference.h"

#include "app/SettingsFiles.h"
#include "base/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane::app {

using kelvane::base::IoError;

QString AboutPreference::path() const {
    return QDir(m_dir).filePath(fileName());
}

bool AboutPreference::read() const {
    const QString file = path();
    if (!QFileInfo::exists(file)) return true;
    const QString shown = QDir::toNativeSeparators(file);
    QByteArray bytes;
    try {
        bytes = kelvane::base::readFileStart(file, SettingsFiles::SmallFileLimit + 1);
    } catch (const IoError& e) {
        throw IoError(QStringLiteral("Cannot open file \"%1\". %2").arg(shown, e.runtimeText()), QString());
    }
    SettingsFiles::checkWithin(bytes, file, SettingsFiles::SmallFileLimit);
    const QList<kelvane::base::ByteLine> lines = kelvane::base::splitByteLines(bytes);
    const QByteArray line = lines.isEmpty() ? QByteArray() : lines.first().text.trimmed();
    if (line == "1") return true;
    if (line == "0") return false;
    throw IoError(QStringLiteral("\"%1\" should hold 1 (show the about window on activation) or 0 (do not).")
                      .arg(shown),
                  QString());
}

void AboutPreference::write(bool show) const {
    const QString file = path();
    try {
        kelvane::base::writeFileAtomically(file, show ? QByteArray("1\r\n") : QByteArray("0\r\n"));
    } catch (const IoError& e) {
        throw IoError(QStringLiteral("Cannot create file \"%1\". %2")
                          .arg(QDir::toNativeSeparators(file), e.runtimeText()),
                      QString());
    }
}

} // namespace kelvane::app
