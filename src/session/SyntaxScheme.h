#pragma once

#include "session/StyleTable.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace kelvane::session {

// What the syntax colouring knows: the three keyword lists ("keywrd1.dat".."keywrd3.dat") and the
// style table ("cols.dat"). The Syntax Coloring page shows and edits it; the settings files are
// read into it at start and written from it at close.
class SyntaxScheme : public QObject {
    Q_OBJECT
public:
    static constexpr int Lists = 3;
    enum class Flag { Italic, Bold, Underline, Strikeout };

    explicit SyntaxScheme(QObject* parent = nullptr);

    // Keyword list n (1..3) as the page holds it: lines separated by LF. Empty for any other n.
    QString keywords(int n) const;
    void setKeywords(int n, const QString& text);
    void setKeywordLines(int n, const QStringList& lines);
    // The lines of list n as its file holds them (a last empty line is no line).
    QStringList keywordLines(int n) const;
    // The lines of the three lists together.
    int keywordLineCount() const;
    // Appends text as a new last line of list n: after a line break, unless the list is empty or
    // already ends with one. CR LF in text counts as one line break.
    void addKeyword(int n, QString text);

    const StyleTable& styles() const { return m_styles; }
    void setStyles(const StyleTable& table);
    // Colour indexes and font flags of syntax type (0..5); other types are ignored.
    void setColours(int type, int foreground, int background);
    void setFlag(Flag which, int type, bool on);
    bool flag(Flag which, int type) const;

signals:
    // List n changed; appended when text was only added at its end by Add Keyword.
    void keywordsChanged(int n, bool appended);
    void stylesChanged();

private:
    void storeKeywords(int n, const QString& text, bool appended);

    QString m_keywords[Lists];
    StyleTable m_styles;
};

} // namespace kelvane::session
