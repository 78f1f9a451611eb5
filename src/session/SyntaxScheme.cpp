/*
 * Holds the syntax colouring's three keyword lists and style table, and shows them either as
 * stored or, while both are untouched, as a built-in C scheme. Edits from the page (setKeywords,
 * addKeyword, setColours, setFlag) compare against what is shown and call takeBuiltIn first, so
 * the built-in scheme is copied into the stored state before the change lands. The loading setters
 * (setKeywordLines, setStyles) write stored state directly. When such a load moves the scheme into
 * or out of the untouched state, every list and the styles are reported, because every shown value
 * switches at once.
 */
#include "session/SyntaxScheme.h"

#include "base/TextFile.h"

namespace kelvane::session {

namespace {

// Lists count from 1, so list n lives in m_keywords[n - 1]; 0 and 4 are rejected.
bool isList(int n) {
    return n >= 1 && n <= SyntaxScheme::Lists;
}

bool isType(int type) {
    return type >= 0 && type < StyleTable::Types;
}

// Table is StyleTable or const StyleTable.
template <typename Table> auto& flagsOf(Table& table, SyntaxScheme::Flag flag) {
    // Strikeout and any value outside the enum fall through to strikeout, so every path returns a
    // reference.
    switch (flag) {
    case SyntaxScheme::Flag::Italic:
        return table.italic;
    case SyntaxScheme::Flag::Bold:
        return table.bold;
    case SyntaxScheme::Flag::Underline:
        return table.underline;
    case SyntaxScheme::Flag::Strikeout:
        break;
    }
    return table.strikeout;
}

} // namespace

SyntaxScheme::SyntaxScheme(QObject* parent) : QObject(parent) {}

bool SyntaxScheme::showsBuiltIn() const {
    for (const QString& list : m_keywords)
        if (!list.isEmpty()) return false;
    // Untouched means every list is empty and the table equals a default-constructed StyleTable.
    return m_styles == StyleTable{};
}

StyleTable SyntaxScheme::builtInStyles() {
    // Indexes into the colour grid: 10 lime, 11 yellow, 13 fuchsia, 14 aqua, 15 white; 0 black
    // behind, as the editor's default background.
    StyleTable table;
    table.fgindex = {10, 11, 13, 14, 15, 15};
    table.bold[3] = true;
    return table;
}

QString SyntaxScheme::builtInKeywords(int n) {
    // Only list 1 has built-in words; lists 2 and 3 show empty.
    if (n != 1) return QString();
    // The keywords of C.
    return QStringLiteral("auto\nbreak\ncase\nchar\nconst\ncontinue\ndefault\ndo\ndouble\nelse\nenum\n"
                          "extern\nfloat\nfor\ngoto\nif\nint\nlong\nregister\nreturn\nshort\nsigned\n"
                          "sizeof\nstatic\nstruct\nswitch\ntypedef\nunion\nunsigned\nvoid\nvolatile\n"
                          "while");
}

StyleTable SyntaxScheme::shownStyles() const {
    return showsBuiltIn() ? builtInStyles() : m_styles;
}

QString SyntaxScheme::shownKeywords(int n) const {
    if (!isList(n)) return QString();
    return showsBuiltIn() ? builtInKeywords(n) : m_keywords[n - 1];
}

QStringList SyntaxScheme::shownKeywordLines(int n) const {
    return kelvane::base::splitTextLines(shownKeywords(n).toLatin1());
}

void SyntaxScheme::takeBuiltIn() {
    // After the copy, list 1 holds text, so showsBuiltIn turns false and later edits stay the
    // user's.
    if (!showsBuiltIn()) return;
    // The shown scheme stays as it is: nothing to report.
    m_styles = builtInStyles();
    for (int n = 1; n <= Lists; ++n)
        m_keywords[n - 1] = builtInKeywords(n);
}

QString SyntaxScheme::keywords(int n) const {
    return isList(n) ? m_keywords[n - 1] : QString();
}

void SyntaxScheme::setKeywords(int n, const QString& text) {
    storeKeywords(n, text, false);
}

void SyntaxScheme::storeKeywords(int n, const QString& text, bool appended) {
    // Compared with the shown text, so typing the built-in words into an untouched scheme neither
    // copies it nor signals.
    if (!isList(n) || shownKeywords(n) == text) return;
    takeBuiltIn();
    m_keywords[n - 1] = text;
    emit keywordsChanged(n, appended);
}

void SyntaxScheme::setKeywordLines(int n, const QStringList& lines) {
    const QString text = lines.join(QLatin1Char('\n'));
    // Compared with the stored list: loading an empty list into an untouched scheme returns
    // without a signal.
    if (!isList(n) || m_keywords[n - 1] == text) return;
    const bool wasBuiltIn = showsBuiltIn();
    m_keywords[n - 1] = text;
    // For example, on an untouched scheme a file giving list 2 "foo" ends showsBuiltIn, so list 1
    // and the styles shown switch too.
    if (wasBuiltIn != showsBuiltIn())
        reportAllShown();
    else
        emit keywordsChanged(n, false);
}

void SyntaxScheme::reportAllShown() {
    for (int n = 1; n <= Lists; ++n)
        emit keywordsChanged(n, false);
    emit stylesChanged();
}

QStringList SyntaxScheme::keywordLines(int n) const {
    return kelvane::base::splitTextLines(keywords(n).toLatin1());
}

int SyntaxScheme::keywordLineCount() const {
    int count = 0;
    for (int n = 1; n <= Lists; ++n)
        count += int(keywordLines(n).size());
    return count;
}

void SyntaxScheme::addKeyword(int n, QString text) {
    if (!isList(n)) return;
    // Only CR LF is turned into LF; a lone CR stays in the text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString list = shownKeywords(n);
    // For example, shown "if\nfor" plus "while" gives "if\nfor\nwhile"; an empty list gives
    // "while".
    if (!list.isEmpty() && !list.endsWith(QLatin1Char('\n'))) list += QLatin1Char('\n');
    storeKeywords(n, list + text, true);
}

void SyntaxScheme::setStyles(const StyleTable& table) {
    const bool wasBuiltIn = showsBuiltIn();
    m_styles = table;
    if (wasBuiltIn != showsBuiltIn())
        reportAllShown();
    else
        emit stylesChanged();
}

void SyntaxScheme::setColours(int type, int foreground, int background) {
    if (!isType(type)) return;
    const StyleTable shown = shownStyles();
    // Checked against the shown table, so choosing a built-in colour again on an untouched scheme
    // changes nothing.
    if (shown.fgindex[std::size_t(type)] == foreground && shown.bgindex[std::size_t(type)] == background)
        return;
    takeBuiltIn();
    m_styles.fgindex[std::size_t(type)] = foreground;
    m_styles.bgindex[std::size_t(type)] = background;
    emit stylesChanged();
}

void SyntaxScheme::setFlag(Flag which, int type, bool on) {
    if (!isType(type) || flag(which, type) == on) return;
    takeBuiltIn();
    flagsOf(m_styles, which)[std::size_t(type)] = on;
    emit stylesChanged();
}

bool SyntaxScheme::flag(Flag which, int type) const {
    const StyleTable shown = shownStyles();
    // For a bad type the && stops before the array is indexed.
    return isType(type) && flagsOf(shown, which)[std::size_t(type)];
}

} // namespace kelvane::session
