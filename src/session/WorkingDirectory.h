#pragma once

#include <QObject>
#include <QString>

namespace kelvane::session {

// The working directory: where schema entries, the makefile, "build.bat", a batch send's files and
// what the console program loads are found. This object is its one owner: the process's current
// directory follows it here and nowhere else, so that the tools started without a folder of their
// own (make, siocons, the shell) and the file dialogs agree with it.
class WorkingDirectory : public QObject {
    Q_OBJECT
public:
    explicit WorkingDirectory(QObject* parent = nullptr);

    // The folder: the process's current directory until it is first changed here.
    QString path() const;
    // path() and a separator once it has been changed here; empty before (the file line shows an
    // entry's name alone then).
    QString prefix() const;
    // The folder by its real path (links resolved), as a folder list shows it.
    QString realPath() const;

    // Enters dir: it becomes the process's current directory, and the working directory by its real
    // path when that is another folder than realPath(). False when it cannot be entered: nothing
    // changes then.
    bool enter(const QString& dir);
    // Names the working directory as the user wrote it (a file's folder from a file dialog), when
    // dir is the folder entered now; anything else is left as it is.
    void name(const QString& dir);
    // Makes the working directory the process's current directory again, for a tool started from
    // it; false when it is gone.
    bool makeCurrent() const;

signals:
    // The working directory is another folder, or named otherwise.
    void changed(const QString& path);

private:
    QString m_path; // absolute; empty until first changed
};

} // namespace kelvane::session
