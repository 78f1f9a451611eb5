#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kelvane::yaroze {

// Which filter "Load Auto/Batch" opens on, so that the dialog shows the user's file at once: the
// filter chosen last, kept in "loadfilter.dat" beside the settings files (one line, the pair's
// number from 0), and "Auto Files" wherever the folder holds an AUTO script and no ".BSF" file.
// The store is a convenience: a file missing, damaged or larger than the line is ignored.
class LoadListFilter {
public:
    // The pairs of the dialog's filter: "Batch Send Files" first, "Auto Files" next.
    static constexpr int BatchSendFiles = 0;
    static constexpr int AutoFiles = 1;

    explicit LoadListFilter(QString dir) : m_dir(std::move(dir)) {}

    static QString fileName() { return QStringLiteral("loadfilter.dat"); }
    QString path() const;

    // The stored choice when it is a pair number below count; nothing otherwise.
    std::optional<int> read(int count) const;
    // Writes the choice whole, replacing the file. Throws kelvane::base::IoError.
    void write(int filter) const;

    // The pair to start on for a folder holding the files names: Auto Files for an AUTO script
    // without a batch send file beside it, else the last choice, else the first pair.
    static int startFilter(std::optional<int> last, const QStringList& names);

private:
    QString m_dir;
};

} // namespace kelvane::yaroze
