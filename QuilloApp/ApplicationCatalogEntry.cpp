#include "ApplicationCatalogEntry.h"

#include "Bundle.h"

#include <QChar>
#include <QJsonArray>
#include <QJsonValue>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Absent or null: nothing. A string: the string. Anything else: an error.
bool optionalString(const QJsonValue& value, std::optional<QString>& out)
{
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool optionalURL(const QJsonValue& value, std::optional<QUrl>& out)
{
    std::optional<QString> text;
    if (!optionalString(value, text))
        return false;
    if (!text)
        return true;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    out = url;
    return true;
}

bool optionalInteger(const QJsonValue& value, std::optional<qint64>& out)
{
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble())
        return false;
    // toInteger answers its default for fractions and out-of-range numbers;
    // two different defaults tell a real value from a refusal.
    const qint64 integer = value.toInteger(0);
    if (integer != value.toInteger(1))
        return false;
    out = integer;
    return true;
}

bool isDiacriticalMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// Compatibility decomposition (which also folds full-width forms), without
// the combining marks it splits off, then Unicode case folding.
QString foldedByUnicode(QStringView text)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString stripped;
    stripped.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        if (c.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            const char32_t ucs4 = QChar::surrogateToUcs4(c, decomposed.at(i + 1));
            if (!isDiacriticalMark(ucs4))
                stripped.append(c).append(decomposed.at(i + 1));
            ++i;
        } else if (!isDiacriticalMark(c.unicode())) {
            stripped.append(c);
        }
    }
    return stripped.toCaseFolded();
}

// The picker folds every entry on every keystroke, so the characters of
// most names are folded without the Unicode tables: ASCII and the common CJK
// ideographs (no decomposition, no case) directly, and Latin, Greek and
// Cyrillic through a table of their folded forms, made once in memory.
// Folding character by character gives what folding the whole text would:
// every character of these ranges starts a new combining sequence or is a
// mark (dropped), so normalisation has nothing to reorder across them.
constexpr char16_t tableEnd = 0x500;
constexpr int longestTableFold = 3;

struct TableFold {
    char16_t units[longestTableFold];
    qint8 length; // -1: longer, folded by the Unicode path
};

const std::array<TableFold, tableEnd>& foldTable()
{
    static const std::array<TableFold, tableEnd> table = [] {
        std::array<TableFold, tableEnd> result{};
        for (char16_t c = 0; c < tableEnd; ++c) {
            const QString folded = foldedByUnicode(QStringView(&c, 1));
            TableFold& fold = result[c];
            fold.length = folded.size() <= longestTableFold ? qint8(folded.size()) : qint8(-1);
            for (qsizetype k = 0; k < folded.size() && k < longestTableFold; ++k)
                fold.units[k] = folded.at(k).unicode();
        }
        return result;
    }();
    return table;
}

bool isCommonIdeograph(char16_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF);
}

bool foldsWithoutUnicodeTables(char16_t c, const std::array<TableFold, tableEnd>& table)
{
    return c < tableEnd ? table[c].length >= 0 : isCommonIdeograph(c);
}

// Folded text, on the stack while it fits (it does for typical entries).
class FoldBuffer {
public:
    FoldBuffer() = default;
    FoldBuffer(const FoldBuffer&) = delete;
    FoldBuffer& operator=(const FoldBuffer&) = delete;

    // Where the next `count` units go; commit() says how many were written.
    char16_t* room(qsizetype count)
    {
        if (m_size + count > m_capacity) {
            m_capacity = std::max(m_capacity * 2, m_size + count);
            auto grown = std::make_unique<char16_t[]>(std::size_t(m_capacity));
            std::copy_n(m_data, m_size, grown.get());
            m_heap = std::move(grown);
            m_data = m_heap.get();
        }
        return m_data + m_size;
    }
    void commit(const char16_t* end) { m_size = end - m_data; }
    void append(const char16_t* units, qsizetype count) { commit(std::copy_n(units, count, room(count))); }
    void clear()
    {
        m_size = 0;
        m_fieldEnds.clear();
    }
    // Ends the field folded so far: no match runs across its end.
    void endField() { m_fieldEnds.append(m_size); }

    // Plain containment within one field: both sides are already folded.
    [[nodiscard]] bool contains(const FoldBuffer& needle) const
    {
        if (needle.m_size == 0)
            return true;
        qsizetype fieldStart = 0;
        for (const qsizetype fieldEnd : m_fieldEnds) {
            if (fieldEnd - fieldStart >= needle.m_size &&
                std::search(m_data + fieldStart, m_data + fieldEnd, needle.m_data, needle.m_data + needle.m_size) !=
                    m_data + fieldEnd)
                return true;
            fieldStart = fieldEnd;
        }
        return false;
    }

private:
    char16_t m_local[256];
    std::unique_ptr<char16_t[]> m_heap;
    char16_t* m_data = m_local;
    qsizetype m_size = 0;
    qsizetype m_capacity = 256;
    QVarLengthArray<qsizetype, 16> m_fieldEnds;
};

void appendFolded(FoldBuffer& out, QStringView text)
{
    const std::array<TableFold, tableEnd>& table = foldTable();
    const char16_t* from = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        char16_t* to = out.room(longestTableFold * (n - i));
        for (; i < n; ++i) {
            const char16_t c = from[i];
            if (c < 0x80) {
                *to++ = c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
            } else if (c < tableEnd && table[c].length >= 0) {
                for (qint8 k = 0; k < table[c].length; ++k)
                    *to++ = table[c].units[k];
            } else if (isCommonIdeograph(c)) {
                *to++ = c;
            } else {
                break;
            }
        }
        out.commit(to);
        if (i == n)
            break;
        qsizetype end = i + 1;
        while (end < n && !foldsWithoutUnicodeTables(from[end], table))
            ++end;
        const QString folded = foldedByUnicode(text.sliced(i, end - i));
        out.append(reinterpret_cast<const char16_t*>(folded.constData()), folded.size());
        i = end;
    }
}

} // namespace

std::optional<ApplicationCatalogEntry> ApplicationCatalogEntry::fromJson(const QJsonObject& object)
{
    const QJsonValue identifier = object.value(QLatin1String("bundleIdentifier"));
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue category = object.value(QLatin1String("category"));
    const QJsonValue aliases = object.value(QLatin1String("aliases"));
    if (!identifier.isString() || !name.isString() || !category.isString() || !aliases.isArray())
        return std::nullopt;

    ApplicationCatalogEntry entry;
    entry.bundleIdentifier = identifier.toString();
    entry.name = name.toString();
    entry.category = category.toString();
    const QJsonArray aliasArray = aliases.toArray();
    entry.aliases.reserve(aliasArray.size());
    for (const QJsonValue& alias : aliasArray) {
        if (!alias.isString())
            return std::nullopt;
        entry.aliases.append(alias.toString());
    }
    if (!optionalInteger(object.value(QLatin1String("storeID")), entry.storeID) ||
        !optionalURL(object.value(QLatin1String("storeURL")), entry.storeURL) ||
        !optionalURL(object.value(QLatin1String("artworkURL")), entry.artworkURL) ||
        !optionalString(object.value(QLatin1String("iconFile")), entry.iconFile))
        return std::nullopt;
    return entry;
}

std::optional<QUrl> ApplicationCatalogEntry::bundledIconURL() const
{
    if (!iconFile || iconFile->contains(QLatin1Char('/')) || iconFile->contains(QLatin1String("..")))
        return std::nullopt;
    const QString path = Bundle::main().pathForResource(*iconFile, QString(), QStringLiteral("AppCatalog/Icons"));
    if (path.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

bool ApplicationCatalogEntry::matches(const QString& query) const
{
    const QStringView text(query);
    const auto tokenStart = [&](qsizetype from) {
        while (from < text.size() && text.at(from).isSpace())
            ++from;
        return from;
    };
    qsizetype start = tokenStart(0);
    if (start == text.size())
        return true; // blank: nothing to fold

    // Each field is searched on its own: folding can turn a character of a
    // token into a space (the spacing accent U+00B4 folds to one), so a
    // separator between the fields could be matched.
    FoldBuffer searchText;
    for (const QString* field : {&name, &category, &bundleIdentifier}) {
        appendFolded(searchText, *field);
        searchText.endField();
    }
    for (const QString& alias : aliases) {
        appendFolded(searchText, alias);
        searchText.endField();
    }

    FoldBuffer token;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        token.clear();
        appendFolded(token, text.sliced(start, end - start));
        if (!searchText.contains(token))
            return false;
        start = tokenStart(end);
    }
    return true;
}
