/*
 * Checks a URL in one pass from left to right, without building a parsed form. The scheme is split
 * off first, then an authority if "//" follows, and one Reader goes through path, query and
 * fragment. Each part is consumed as far as its character set allows; the character that stopped
 * it decides which part comes next, and the text is a URL only if nothing is left over.
 */
#include "URLSyntax.h"

#include <string_view>

namespace {

bool isAlpha(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char32_t c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUnreserved(char32_t c)
{
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char32_t c)
{
    // The range test comes first because the cast to char would fold larger code points onto
    // ASCII. A NUL is no delimiter, as the view ends before the literal's terminator.
    return c < 0x80 && std::string_view("!$&'()*+,;=").find(char(c)) != std::string_view::npos;
}

// Non-ASCII letters of an IRI: anything printable beyond Latin-1's controls
// that is not white space.
bool isInternational(char32_t c)
{
    // Starts at U+00A0, itself refused as white space. The surrogate category catches a low
    // surrogate that has no high one before it.
    return c >= 0xA0 && !QChar::isSpace(c) && QChar::category(c) != QChar::Other_Control &&
           QChar::category(c) != QChar::Other_Surrogate;
}

// Walks the text one code point at a time; "%XX" counts as one character.
class Reader {
public:
    explicit Reader(QStringView text) : m_text(text) {}

    [[nodiscard]] bool atEnd() const { return m_at >= m_text.size(); }
    [[nodiscard]] qsizetype position() const { return m_at; }
    // Gives 0 at the end, which equals none of the delimiters callers compare with, so they need
    // no separate end check.
    [[nodiscard]] char32_t peek() const { return atEnd() ? 0 : m_text.at(m_at).unicode(); }
    void skip(qsizetype count) { m_at += count; }

    // Consumes characters while `allowed` says yes, percent escapes and
    // international characters included; false on a broken escape or pair.
    template <typename Allowed> bool take(Allowed allowed)
    {
        // `allowed` sees ASCII other than "%" only. The first character it rejects ends the run
        // with true, not false, so the caller must look at what stopped it, or at atEnd().
        while (!atEnd()) {
            const QChar c = m_text.at(m_at);
            if (c == u'%') {
                // Both digits must be there: "%4" at the end of the text is refused, "%20" moves
                // on by three.
                if (m_at + 2 >= m_text.size() || !isHexDigit(m_text.at(m_at + 1).unicode()) ||
                    !isHexDigit(m_text.at(m_at + 2).unicode()))
                    return false;
                m_at += 3;
                continue;
            }
            if (c.isHighSurrogate()) {
                if (m_at + 1 >= m_text.size() || !m_text.at(m_at + 1).isLowSurrogate())
                    return false;
                if (!isInternational(QChar::surrogateToUcs4(c, m_text.at(m_at + 1))))
                    return false;
                m_at += 2;
                continue;
            }
            if (c.unicode() >= 0x80) {
                if (!isInternational(c.unicode()))
                    return false;
                ++m_at;
                continue;
            }
            if (!allowed(c.unicode()))
                return true;
            ++m_at;
        }
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

bool isPathCharacter(char32_t c)
{
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/';
}

// "#" is missing here, so a query stops at it, and a second "#" inside a fragment is left over and
// refused.
bool isQueryCharacter(char32_t c)
{
    return isPathCharacter(c) || c == '?';
}

bool isIPLiteralCharacter(char32_t c)
{
    return isUnreserved(c) || isSubDelimiter(c) || c == ':';
}

// [ userinfo "@" ] host [ ":" port ], ending before "/", "?", "#" or the end.
bool readAuthority(QStringView authority)
{
    // Splits at the first "@". A second one would land in the host, whose characters do not
    // include it, and fail there.
    if (const qsizetype at = authority.indexOf(u'@'); at >= 0) {
        Reader userinfo(authority.first(at));
        if (!userinfo.take([](char32_t c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; }) ||
            !userinfo.atEnd())
            return false;
        authority = authority.sliced(at + 1);
    }
    Reader host(authority);
    if (host.peek() == '[') {
        const qsizetype close = authority.indexOf(u']');
        // Refuses both a missing "]" (-1) and the empty "[]" (1). In "[::1]:80" close is 4, the
        // three characters between are checked, and the port is read from index 5.
        if (close < 2)
            return false;
        for (const QChar c : authority.sliced(1, close - 1))
            if (c.unicode() >= 0x80 || !isIPLiteralCharacter(c.unicode()))
                return false;
        host.skip(close + 1);
    } else if (!host.take([](char32_t c) { return isUnreserved(c) || isSubDelimiter(c); })) {
        return false;
    }
    if (host.atEnd())
        return true;
    if (host.peek() != ':')
        return false;
    // Digits are the only demand on the port: it may be empty, and its value is not limited.
    for (const QChar c : authority.sliced(host.position() + 1))
        if (!isDigit(c.unicode()))
            return false;
    return true;
}

// The length of the scheme before its ":", or 0 when the text has none.
qsizetype schemeLength(QStringView text)
{
    if (text.isEmpty() || !isAlpha(text.front().unicode()))
        return 0;
    // Starts at 1 because the first character must be a letter, so ":x" and "1a:x" have no scheme.
    // A "/" before the colon ends the search as well, which keeps file paths out.
    for (qsizetype i = 1; i < text.size(); ++i) {
        const char32_t c = text.at(i).unicode();
        if (c == ':')
            return i;
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

} // namespace

bool URLSyntax::isAbsoluteURL(QStringView text)
{
    const qsizetype scheme = schemeLength(text);
    if (scheme == 0)
        return false;
    QStringView rest = text.sliced(scheme + 1);
    if (rest.startsWith(u"//")) {
        rest = rest.sliced(2);
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != u'/' && rest[end] != u'?' && rest[end] != u'#')
            ++end;
        if (!readAuthority(rest.first(end)))
            return false;
        rest = rest.sliced(end);
    }
    Reader reader(rest);
    if (!reader.take(isPathCharacter))
        return false;
    if (reader.peek() == '?') {
        reader.skip(1);
        if (!reader.take(isQueryCharacter))
            return false;
    }
    if (reader.peek() == '#') {
        reader.skip(1);
        if (!reader.take(isQueryCharacter))
            return false;
    }
    return reader.atEnd();
}
