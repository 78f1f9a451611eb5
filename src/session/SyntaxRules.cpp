#include "session/SyntaxRules.h"

namespace kelvane::session {

namespace {

bool isIdentifierStart(QChar ch) {
    const char16_t c = ch.unicode();
    if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    // Letters beyond ASCII are not C's, but a word that holds one is not the keyword beside it.
    return ch.isLetterOrNumber();
}

bool isIdentifierChar(QChar ch) {
    return isIdentifierStart(ch) || (ch >= u'0' && ch <= u'9');
}

bool isBlank(QChar ch) {
    return ch == u' ' || ch == u'\t';
}

// The end of the literal opened by the quote at start: just past its closing quote, or the end
// of the line when it is not closed there.
qsizetype literalEnd(QStringView text, qsizetype start) {
    const QChar quote = text[start];
    qsizetype i = start + 1;
    while (i < text.size()) {
        if (text[i] == u'\\') {
            i += 2;
            continue;
        }
        if (text[i] == quote) return i + 1;
        ++i;
    }
    return text.size();
}

// Where "*/" ends from i on, or -1 when the line holds none.
qsizetype commentEnd(QStringView text, qsizetype i) {
    const qsizetype at = text.indexOf(u"*/", i);
    return at < 0 ? -1 : at + 2;
}

bool opensComment(QStringView text, qsizetype i) {
    return text[i] == u'/' && i + 1 < text.size() && (text[i + 1] == u'*' || text[i + 1] == u'/');
}

// The include directive's length from its '#' at hash, or 0 when the line holds none there.
qsizetype includeAt(QStringView text, qsizetype hash) {
    qsizetype i = hash + 1;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    const QStringView word = u"include";
    if (text.mid(i).startsWith(word) &&
        (i + word.size() == text.size() || !isIdentifierChar(text[i + word.size()]))) {
        i += word.size();
        // A comment after the header name is a comment; "//" in <a//b.h> is part of the name.
        QChar closer; // null while outside the header name
        bool named = false;
        for (; i < text.size(); ++i) {
            const QChar ch = text[i];
            if (!closer.isNull()) {
                if (ch == closer) {
                    closer = QChar();
                    named = true;
                }
                continue;
            }
            if (opensComment(text, i)) break;
            if (!named && (ch == u'"' || ch == u'<')) closer = ch == u'"' ? QChar(u'"') : QChar(u'>');
        }
        while (isBlank(text[i - 1]))
            --i; // the blanks before a comment are no part of it
        return i - hash;
    }
    return 0;
}

} // namespace

void SyntaxRules::setKeywords(int n, const QStringList& lines) {
    if (n < 1 || n > 3) return;
    m_lists[n - 1] = lines;
    rebuild();
}

void SyntaxRules::rebuild() {
    m_words.clear();
    for (int n = 0; n < 3; ++n)
        for (const QString& line : std::as_const(m_lists[n])) {
            const QString word = line.trimmed();
            if (!word.isEmpty() && !m_words.contains(word)) m_words.insert(word, Keyword1 + n);
        }
}

int SyntaxRules::keywordType(QStringView word) const {
    if (m_words.isEmpty()) return -1;
    // A view of the line's own characters: no copy per word looked up.
    const QString key = QString::fromRawData(word.data(), word.size());
    return m_words.value(key, -1);
}

SyntaxRules::Line SyntaxRules::colour(QStringView text, int previousState) const {
    Line out;
    if (text.endsWith(u'\r')) text.chop(1);
    const auto add = [&out](qsizetype start, qsizetype end, int type) {
        if (end > start) out.spans.append(Span{int(start), int(end - start), type});
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (previousState == InComment) {
        const qsizetype end = commentEnd(text, 0);
        if (end < 0) {
            add(0, n, Comment);
            out.endState = InComment;
            return out;
        }
        add(0, end, Comment);
        i = end;
    } else {
        qsizetype first = 0;
        while (first < n && isBlank(text[first]))
            ++first;
        if (first < n && text[first] == u'#') {
            if (const qsizetype length = includeAt(text, first)) {
                add(first, first + length, Include);
                i = first + length;
            }
        }
    }
    while (i < n) {
        const QChar ch = text[i];
        if (ch == u'/' && i + 1 < n && text[i + 1] == u'/') {
            add(i, n, Comment);
            break;
        }
        if (ch == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype end = commentEnd(text, i + 2);
            if (end < 0) {
                add(i, n, Comment);
                out.endState = InComment;
                break;
            }
            add(i, end, Comment);
            i = end;
            continue;
        }
        if (ch == u'"' || ch == u'\'') {
            const qsizetype end = literalEnd(text, i);
            add(i, end, String);
            i = end;
            continue;
        }
        if (isIdentifierChar(ch)) {
            const qsizetype start = i;
            while (i < n && isIdentifierChar(text[i]))
                ++i;
            // A number (it starts with a digit) is no word: 0x1f, 1e10.
            if (isIdentifierStart(text[start])) {
                const int type = keywordType(text.mid(start, i - start));
                if (type >= 0) add(start, i, type);
            }
            continue;
        }
        ++i;
    }
    return out;
}

} // namespace kelvane::session
