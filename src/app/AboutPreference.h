#pragma once

#include <QString>

namespace kelvane::app {

// Whether the about window shows each time the main window becomes active: Kelvane's own
// preference in "about.dat" beside the settings files, one line "1" (show) or "0" (do not). No
// file means show, as the program always did. Failures throw kelvane::base::IoError naming the file.
class AboutPreference {
public:
    explicit AboutPreference(QString dir) : m_dir(std::move(dir)) {}

    static QString fileName() { return QStringLiteral("about.dat"); }
    QString path() const;

    // The stored choice; true when the file does not exist. A first line other than "0" or "1" is
    // refused rather than guessed at.
    bool read() const;
    // Writes the choice whole, replacing the file.
    void write(bool show) const;

private:
    QString m_dir;
};

} // namespace kelvane::app
