#include "session/SyntaxScheme.h"

#include "base/TextFile.h"

namespace kelvane::session {

namespace {

bool isList(int n) {
    return n >= 1 && n <= SyntaxScheme::Lists;
}

bool isType(int type) {
    return type >= 0 && type < StyleTable::Types;
}

// Table is StyleTable or const StyleTable.
template <typename Table> auto& flagsOf(Table& table, SyntaxScheme::Flag flag) {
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

QString SyntaxScheme::keywords(int n) const {
    return isList(n) ? m_keywords[n - 1] : QString();
}

void SyntaxScheme::setKeywords(int n, const QString& text) {
    storeKeywords(n, text, false);
}

void SyntaxScheme::storeKeywords(int n, const QString& text, bool appended) {
    if (!isList(n) || m_keywords[n - 1] == text) return;
    m_keywords[n - 1] = text;
    emit keywordsChanged(n, appended);
}

void SyntaxScheme::setKeywordLines(int n, const QStringList& lines) {
    setKeywords(n, lines.join(QLatin1Char('\n')));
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
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString list = m_keywords[n - 1];
    if (!list.isEmpty() && !list.endsWith(QLatin1Char('\n'))) list += QLatin1Char('\n');
    storeKeywords(n, list + text, true);
}

void SyntaxScheme::setStyles(const StyleTable& table) {
    m_styles = table;
    emit stylesChanged();
}

void SyntaxScheme::setColours(int type, int foreground, int background) {
    if (!isType(type)) return;
    m_styles.fgindex[std::size_t(type)] = foreground;
    m_styles.bgindex[std::size_t(type)] = background;
    emit stylesChanged();
}

void SyntaxScheme::setFlag(Flag which, int type, bool on) {
    if (!isType(type)) return;
    flagsOf(m_styles, which)[std::size_t(type)] = on;
    emit stylesChanged();
}

bool SyntaxScheme::flag(Flag which, int type) const {
    return isType(type) && flagsOf(m_styles, which)[std::size_t(type)];
}

} // namespace kelvane::session
