#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

namespace kelvane::session {

// The colouring rules for C, one line at a time: a line's text and the state the line before it
// ended in give the line's coloured spans and the state it ends in itself. Only a block comment
// carries from one line to the next, so the editor works on changed and visible lines alone.
//
// - Comments: "/*" to "*/", over as many lines as it takes (unterminated: to the end of the text),
//   and "//" to the end of the line. "//" inside a block comment is part of it.
// - Strings: "..." and '...' with backslash escapes; one that is not closed ends with its line.
// - Includes: a line whose first character other than blanks is '#', then blanks, then the word
//   "include": from '#' to a comment after it, or to the end of the line.
// - Keywords: whole words of C identifier characters (letters, digits, '_'; not starting with a
//   digit) found in a keyword list; a word in several lists takes the first. A number such as
//   0x1f is one word that never matches.
// A CR at the end of a line (text with CR LF line ends) is the line break: no span covers it.
class SyntaxRules {
public:
    // The syntax types, numbered as the style table and the list "cb" number them.
    enum Type { Comment = 0, String = 1, Include = 2, Keyword1 = 3, Keyword2 = 4, Keyword3 = 5 };
    // How a line ends: outside any comment, or inside a block comment still open.
    enum State { Plain = 0, InComment = 1 };

    struct Span {
        int start = 0;
        int length = 0;
        int type = Comment;
        bool operator==(const Span& other) const {
            return start == other.start && length == other.length && type == other.type;
        }
    };
    struct Line {
        QVector<Span> spans;
        int endState = Plain;
    };

    // The words of keyword list n (1..3), one a line; blanks around a line are not part of it.
    void setKeywords(int n, const QStringList& lines);
    // The type of a whole word, or -1 when it is in no list.
    int keywordType(QStringView word) const;

    Line colour(QStringView text, int previousState) const;

private:
    QStringList m_lists[3];
    QHash<QString, int> m_words; // each word with the type of the first list that holds it

    void rebuild();
};

} // namespace kelvane::session
