#pragma once

#include "session/StyleTable.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace kelvane::session {

// What the syntax colouring knows: the three keyword lists ("keywrd1.dat".."keywrd3.dat") and the
// style table ("cols.dat"). The Syntax Coloring page shows and edits it; the settings files are
// read into it at start and written from it at close.
//
// A fresh install's table (every type white on black) with no keyword would colour nothing: while
// the scheme is that untouched one, the colouring and the page show a built-in readable scheme
// instead (shownStyles, shownKeywords), and what the files hold (styles, keywords) stays as it
// was. The first change made on the page starts from the built-in scheme and makes it the user's.
class SyntaxScheme : public QObject {
    Q_OBJECT
public:
    static constexpr int Lists = 3;
    enum class Flag { Italic, Bold, Underline, Strikeout };

    explicit SyntaxScheme(QObject* parent = nullptr);

    // Keyword list n (1..3) as its file holds it: lines separated by LF. Empty for any other n.
    QString keywords(int n) const;
    // The page's edit of list n: a change to the built-in scheme makes it the user's first.
    void setKeywords(int n, const QString& text);
    // List n as its file holds it, read at start.
    void setKeywordLines(int n, const QStringList& lines);
    // The lines of list n as its file holds them (a last empty line is no line).
    QStringList keywordLines(int n) const;
    // The lines of the three lists together.
    int keywordLineCount() const;
    // Appends text as a new last line of list n: after a line break, unless the list is empty or
    // already ends with one. CR LF in text counts as one line break.
    void addKeyword(int n, QString text);

    // Whether the scheme is the untouched one, which shows as the built-in scheme.
    bool showsBuiltIn() const;
    // The built-in scheme: comments, strings, includes and C's keywords (list 1) in colours that
    // read on the default black background.
    static StyleTable builtInStyles();
    static QString builtInKeywords(int n);
    // What the colouring and the page show: the built-in scheme while showsBuiltIn, else the
    // scheme itself.
    StyleTable shownStyles() const;
    QString shownKeywords(int n) const;
    QStringList shownKeywordLines(int n) const;

    // The style table as "cols.dat" holds it.
    const StyleTable& styles() const { return m_styles; }
    // The table as "cols.dat" holds it, read at start.
    void setStyles(const StyleTable& table);
    // Colour indexes and font flags of syntax type (0..5); other types are ignored. A change to
    // the built-in scheme makes it the user's first.
    void setColours(int type, int foreground, int background);
    void setFlag(Flag which, int type, bool on);
    // The flag as shown.
    bool flag(Flag which, int type) const;

signals:
    // List n changed; appended when text was only added at its end by Add Keyword.
    void keywordsChanged(int n, bool appended);
    void stylesChanged();

private:
    void storeKeywords(int n, const QString& text, bool appended);
    // The built-in scheme becomes the scheme itself, before a change to it.
    void takeBuiltIn();
    // Every list and the styles changed as shown: the scheme left or took the built-in one.
    void reportAllShown();

    QString m_keywords[Lists];
    StyleTable m_styles;
};

} // namespace kelvane::session
