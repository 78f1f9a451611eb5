/*
 * Maps each help page of the window to a Markdown file and section anchor of the user guide, and
 * finds the guide's folder at run time. The folder is the first of two build-set candidates,
 * resolved against the program's folder, that holds the guide's start file. The same candidates,
 * unchecked, feed the message that says where the guide was looked for. headingAnchor gives the
 * anchor form that the table's anchors are written in.
 */
#include "app/UserGuide.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kelvane::app {

GuidePlace guidePlace(GuidePage page) {
    // Whole breaks out of the switch, so it falls to the guide's start file below.
    switch (page) {
    case GuidePage::Whole:
        break;
    case GuidePage::Editor:
        return {QStringLiteral("editor.md"), QString()};
    case GuidePage::CompilerOptions:
    case GuidePage::Warnings:
        return {QStringLiteral("build.md"), QStringLiteral("compiler-options")};
    case GuidePage::WorkingDir:
        return {QStringLiteral("pages.md"), QStringLiteral("compiler-options")};
    case GuidePage::EditorOptions:
        return {QStringLiteral("editor.md"), QStringLiteral("colours-and-font")};
    case GuidePage::SyntaxColoring:
        return {QStringLiteral("editor-tools.md"), QStringLiteral("syntax-coloring")};
    case GuidePage::SendFiles:
        return {QStringLiteral("batch.md"), QString()};
    case GuidePage::YarozePc:
        return {QStringLiteral("console.md"), QStringLiteral("yarozepc")};
    case GuidePage::YarozeDir:
        return {QStringLiteral("console.md"), QStringLiteral("yaroze-dir")};
    case GuidePage::SIOCons:
        return {QStringLiteral("console.md"), QString()};
    case GuidePage::BuildOutput:
        return {QStringLiteral("build.md"), QStringLiteral("the-build-output-pane")};
    }
    // Whole, and any value the switch does not list, open the start file at its top.
    return {guideStartFile(), QString()};
}

QString guideFolder(const QString& programDir, const QString& installedDocs, const QString& sourceDocs) {
    const QDir program(programDir);
    for (const QString& candidate : {installedDocs, sourceDocs}) {
        if (candidate.isEmpty()) continue;
        // A relative candidate is joined to the program's folder and an absolute one stays as it
        // is; cleanPath folds "..": "/opt/k/bin" with "../share/doc" gives "/opt/k/share/doc".
        QString folder = QDir::cleanPath(program.absoluteFilePath(candidate));
        if (QFileInfo(QDir(folder).filePath(guideStartFile())).isFile()) return folder;
    }
    return {};
}

namespace {

// Set by the build: the guide's install folder below the prefix, and the source tree's docs.
QString installedDocs() {
#ifdef KELVANE_DOC_DIR
    // The build's doc folder is taken from one level above the program's folder.
    return QStringLiteral("../") + QStringLiteral(KELVANE_DOC_DIR);
#else
    return {};
#endif
}

QString sourceDocs() {
#ifdef KELVANE_SOURCE_DOCS
    return QStringLiteral(KELVANE_SOURCE_DOCS);
#else
    return {};
#endif
}

} // namespace

QString thisProgramsGuideFolder() {
    return guideFolder(QCoreApplication::applicationDirPath(), installedDocs(), sourceDocs());
}

// The same two candidates as thisProgramsGuideFolder, whether or not they exist, with native
// separators.
QString guideFolderCandidates() {
    const QDir program(QCoreApplication::applicationDirPath());
    QStringList folders;
    for (const QString& candidate : {installedDocs(), sourceDocs()})
        if (!candidate.isEmpty())
            folders << QDir::toNativeSeparators(QDir::cleanPath(program.absoluteFilePath(candidate)));
    return folders.join(QStringLiteral(" and "));
}

QString headingAnchor(const QString& heading) {
    QString anchor;
    // Trimmed first, so outer blanks give no "-". Each inner blank gives its own "-": "Build
    // Output" gives "build--output".
    for (const QChar c : heading.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            anchor += c;
        else if (c.isSpace())
            anchor += QLatin1Char('-');
    }
    return anchor;
}

} // namespace kelvane::app
