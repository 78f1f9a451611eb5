#include "yaroze/LoadListFilter.h"

#include "base/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane::yaroze {

namespace {
// Longer than any line this file holds: a file this size is not one Kelvane wrote.
constexpr qint64 MaxBytes = 16;
} // namespace

QString LoadListFilter::path() const {
    return QDir(m_dir).filePath(fileName());
}

std::optional<int> LoadListFilter::read(int count) const {
    const QString file = path();
    if (!QFileInfo(file).isFile()) return std::nullopt;
    QByteArray bytes;
    try {
        bytes = kelvane::base::readFileStart(file, MaxBytes + 1);
    } catch (const kelvane::base::IoError&) {
        return std::nullopt;
    }
    if (bytes.size() > MaxBytes) return std::nullopt;
    const QList<kelvane::base::ByteLine> lines = kelvane::base::splitByteLines(bytes);
    if (lines.isEmpty()) return std::nullopt;
    const QByteArray line = lines.first().text.trimmed();
    bool ok = false;
    const int filter = line.toInt(&ok);
    if (!ok || filter < 0 || filter >= count || QByteArray::number(filter) != line) return std::nullopt;
    return filter;
}

void LoadListFilter::write(int filter) const {
    kelvane::base::writeFileAtomically(path(), QByteArray::number(filter) + "\r\n");
}

int LoadListFilter::startFilter(std::optional<int> last, const QStringList& names) {
    bool script = false;
    for (const QString& name : names) {
        // A ".BSF" beside it is what the list was saved as: the user's own choice stands.
        if (name.endsWith(QLatin1String(".bsf"), Qt::CaseInsensitive)) return last.value_or(BatchSendFiles);
        // "AUTO*.*" as the dialog matches it: any case, with or without an extension.
        if (name.startsWith(QLatin1String("auto"), Qt::CaseInsensitive)) script = true;
    }
    if (script) return AutoFiles;
    return last.value_or(BatchSendFiles);
}

} // namespace kelvane::yaroze
