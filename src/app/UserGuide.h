#pragma once

#include <QString>

namespace kelvane::app {

// The places of the window whose help is a section of the user guide. Whole: the guide's start.
enum class GuidePage {
    Whole,
    Editor,
    CompilerOptions,
    WorkingDir,
    EditorOptions,
    Warnings,
    SyntaxColoring,
    SendFiles,
    YarozePc,
    YarozeDir,
    SIOCons,
    BuildOutput
};

// Where a page's help is: a Markdown file of the guide's folder, and the anchor of its section (a
// heading's name as headingAnchor makes it; empty for the file's top).
struct GuidePlace {
    QString file;
    QString anchor;
};

// The one table from a page to its section of the guide.
GuidePlace guidePlace(GuidePage page);

// The guide's first page.
inline QString guideStartFile() {
    return QStringLiteral("user-guide.md");
}

// The folder the guide is read from: the one installed with the program (installedDocs, relative
// to the program's folder programDir, or absolute), else sourceDocs (the source tree's docs when
// the program runs from its build tree); the first that holds guideStartFile(). Empty when
// neither does.
QString guideFolder(const QString& programDir, const QString& installedDocs, const QString& sourceDocs);

// guideFolder for this program: its installed place, and the source tree it was built from.
QString thisProgramsGuideFolder();
// The folders thisProgramsGuideFolder looks in, for a message that says where.
QString guideFolderCandidates();

// A heading's anchor as links in the guide write it: lower case, blanks become "-", every other
// character but letters, digits, "-" and "_" is dropped ("Yaroze/PC" -> "yarozepc").
QString headingAnchor(const QString& heading);

} // namespace kelvane::app
