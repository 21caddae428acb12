#include "FolderJson.h"

#include "CanonicalUuid.h"
#include "InternetDate.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Grows by doubling and is written through plain pointers: the document is
// made of many tiny pieces, and container appends cost more than copying.
class Buffer {
public:
    // The memory is not initialised, so only the bytes before m_at have meaning.
    explicit Buffer(qsizetype expected) : m_data(expected, Qt::Uninitialized) { rebase(0); }

    void put(char c)
    {
        if (m_at == m_end)
            grow(1);
        *m_at++ = c;
    }
    void put(const char* text, qsizetype length)
    {
        // room() may move the buffer, so `text` must not point into it.
        std::memcpy(room(length), text, std::size_t(length));
        m_at += length;
    }
    // N includes the terminating zero, which is left out: "true" has N = 5 and writes 4 bytes.
    template <std::size_t N> void put(const char (&literal)[N])
    {
        std::memcpy(room(N - 1), literal, N - 1);
        m_at += N - 1;
    }
    // Space for `length` bytes at the end, counted once written by commit().
    char* room(qsizetype length)
    {
        // Growing may move the data, which invalidates pointers from earlier calls.
        if (m_end - m_at < length)
            grow(length);
        return m_at;
    }
    // May be less than room() was asked for, as with numbers, but never more.
    void commit(qsizetype length) { m_at += length; }

    // What was written since the last call.
    QByteArrayView takeNew()
    {
        // The view points into the buffer, so it must be used before the next write.
        const qsizetype used = m_at - m_data.data();
        const QByteArrayView piece(m_data.constData() + m_handedOut, used - m_handedOut);
        m_handedOut = used;
        return piece;
    }
    [[nodiscard]] qsizetype pending() const { return (m_at - m_data.constData()) - m_handedOut; }

    // Cuts off the unused tail and gives the data away. The write pointers are stale afterwards,
    // so this has to be the last call.
    QByteArray take()
    {
        m_data.truncate(m_at - m_data.data());
        return std::move(m_data);
    }

private:
    void grow(qsizetype length)
    {
        const qsizetype used = m_at - m_data.data();
        // A full buffer of 1000 bytes asked for 5000 more grows to 10096, since doubling would
        // give only 2000.
        m_data.resize(std::max(m_data.size() * 2, used + length + 4096));
        rebase(used);
    }
    void rebase(qsizetype used)
    {
        m_at = m_data.data() + used;
        m_end = m_data.data() + m_data.size();
    }

    QByteArray m_data;
    char* m_at = nullptr;
    char* m_end = nullptr;
    // An offset, not a pointer, so it stays right when the buffer moves.
    qsizetype m_handedOut = 0;
};

// Writes values into the buffer; the layout around them (two-space indents,
// "key" : value, keys in sorted order) is spelled out by the callers below.
class Writer {
public:
    explicit Writer(qsizetype expected) : out(expected) {}

    Buffer out;
    bool ok = true;

    // UTF-16 to escaped UTF-8 in one pass, straight into the buffer: JSON
    // needs escapes for quotes, backslashes and control characters only. A
    // lone surrogate becomes '?', as QString::toUtf8() writes it.
    void string(QStringView text)
    {
        // The most a unit takes is six bytes ("\u001f"); a pair takes four.
        char* const start = out.room(text.size() * 6 + 2);
        char* target = start;
        *target++ = '"';
        const char16_t* at = text.utf16();
        const char16_t* const end = at + text.size();
        while (at != end) {
            if (const qsizetype plain = plainAscii(at, end, target)) {
                at += plain;
                target += plain;
                continue;
            }
            const char16_t c = *at++;
            if (c < 0x80) {
                if (c >= 0x20 && c != u'"' && c != u'\\')
                    *target++ = char(c);
                else
                    target = escape(target, char(c));
            } else if (c < 0x800) {
                *target++ = char(0xC0 | (c >> 6));
                *target++ = char(0x80 | (c & 0x3F));
            } else if (!QChar::isSurrogate(c)) {
                *target++ = char(0xE0 | (c >> 12));
                *target++ = char(0x80 | ((c >> 6) & 0x3F));
                *target++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && at != end && QChar::isLowSurrogate(*at)) {
                const char32_t u = QChar::surrogateToUcs4(c, *at++);
                *target++ = char(0xF0 | (u >> 18));
                *target++ = char(0x80 | ((u >> 12) & 0x3F));
                *target++ = char(0x80 | ((u >> 6) & 0x3F));
                *target++ = char(0x80 | (u & 0x3F));
            } else {
                *target++ = '?';
            }
        }
        *target++ = '"';
        out.commit(target - start);
    }
    // The raw names of the fixed values: plain ASCII words, nothing to escape.
    void name(const char* word)
    {
        const auto length = qsizetype(std::strlen(word));
        char* const target = out.room(length + 2);
        target[0] = target[length + 1] = '"';
        std::memcpy(target + 1, word, std::size_t(length));
        out.commit(length + 2);
    }
    void boolean(bool flag)
    {
        if (flag)
            out.put("true");
        else
            out.put("false");
    }
    void number(double value)
    {
        if (!std::isfinite(value)) {
            ok = false;
            return;
        }
        char* target = out.room(32);
        out.commit(std::to_chars(target, target + 32, value).ptr - target);
    }
    void uuid(const QUuid& id)
    {
        char* target = out.room(38);
        target[0] = target[37] = '"';
        CanonicalUuid::write(target + 1, id);
        out.commit(38);
    }
    void date(const QDateTime& value)
    {
        QByteArray text;
        ok = InternetDate::append(text, value) && ok;
        out.put('"');
        out.put(text.constData(), text.size());
        out.put('"');
    }

private:
    // Copies the units from `at` that are ASCII and need no escape, up to
    // eight at a time, and tells how many; `target` has room for eight.
    static qsizetype plainAscii(const char16_t* at, const char16_t* end, char* target)
    {
#if defined(__SSE2__)
        if (end - at < 8)
            return 0;
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // Saturating to bytes turns every unit past 0x7f into a byte of 0x80
        // or more, or 0, which the signed compare below refuses.
        const __m128i bytes = _mm_packus_epi16(units, units);
        const __m128i escaped =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
        const __m128i plain = _mm_andnot_si128(escaped, _mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1f)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target), bytes);
        return std::countr_one(unsigned(_mm_movemask_epi8(plain)) & 0xffu);
#else
        Q_UNUSED(at);
        Q_UNUSED(end);
        Q_UNUSED(target);
        return 0;
#endif
    }

    static char* escape(char* target, char c)
    {
        static constexpr char hex[] = "0123456789abcdef";
        *target++ = '\\';
        switch (c) {
        case '"':
        case '\\':
            *target++ = c;
            break;
        case '\n':
            *target++ = 'n';
            break;
        case '\r':
            *target++ = 'r';
            break;
        case '\t':
            *target++ = 't';
            break;
        default:
            std::memcpy(target, "u00", 3);
            target[3] = hex[quint8(c) >> 4];
            target[4] = hex[quint8(c) & 0xF];
            target += 5;
        }
        return target;
    }
};

// The value is used as an index, so the names must be in the order of the enumerators.
template <typename Enum> const char* rawName(Enum value)
{
    return RawValueNames<Enum>::names[std::size_t(value)];
}

// A slot sits at depth 3 (document, folder, slot list): its braces are
// indented by six spaces and its keys by eight.
void writeSlot(Writer& w, const SlotConfig& slot)
{
    Buffer& out = w.out;
    out.put("\n      {");
    if (slot.applicationName) {
        out.put("\n        \"applicationName\" : ");
        w.string(*slot.applicationName);
        out.put(',');
    }
    out.put("\n        \"displayName\" : ");
    w.string(slot.displayName);
    if (slot.iconFileName) {
        out.put(",\n        \"iconFileName\" : ");
        w.string(*slot.iconFileName);
    }
    out.put(",\n        \"id\" : ");
    w.uuid(slot.id);
    out.put(",\n        \"launchKind\" : ");
    w.name(rawName(slot.launchKind));
    out.put(",\n        \"launchSource\" : ");
    w.name(rawName(slot.launchSource));
    out.put(",\n        \"launchValue\" : ");
    w.string(slot.launchValue);
    out.put(",\n        \"symbolName\" : ");
    w.string(slot.symbolName);
    out.put("\n      }");
}

void writeFolder(Writer& w, const QuilloModel& folder)
{
    Buffer& out = w.out;
    out.put("\n  {\n    \"createdAt\" : ");
    w.date(folder.createdAt);
    out.put(",\n    \"iconCornerRatio\" : ");
    w.number(folder.iconCornerRatio);
    out.put(",\n    \"iconScale\" : ");
    w.number(folder.iconScale);
    out.put(",\n    \"id\" : ");
    w.uuid(folder.id);
    out.put(",\n    \"isDemo\" : ");
    w.boolean(folder.isDemo);
    out.put(",\n    \"largeLayout\" : ");
    w.name(folder.largeLayout.rawName());
    out.put(",\n    \"layout\" : ");
    w.name(folder.smallLayout.rawName());
    out.put(",\n    \"mediumLayout\" : ");
    w.name(folder.mediumLayout.rawName());
    out.put(",\n    \"name\" : ");
    w.string(folder.name);
    out.put(",\n    \"showNames\" : ");
    w.boolean(folder.showNames);
    out.put(",\n    \"slots\" : [");
    for (qsizetype i = 0; i < folder.slots.size(); ++i) {
        if (i > 0)
            out.put(',');
        writeSlot(w, folder.slots[i]);
    }
    if (!folder.slots.isEmpty())
        out.put("\n    ");
    out.put("],\n    \"spacing\" : ");
    w.number(folder.spacing);
    out.put(",\n    \"theme\" : ");
    w.name(rawName(folder.theme));
    out.put(",\n    \"updatedAt\" : ");
    w.date(folder.updatedAt);
    out.put(",\n    \"widgetMargin\" : ");
    w.number(folder.widgetMargin);
    out.put("\n  }");
}

} // namespace

std::optional<QByteArray> FolderJson::encodeFolders(const QList<QuilloModel>& folders,
                                                    const std::function<bool(QByteArrayView)>& sink)
{
    constexpr qsizetype pieceSize = 256 * 1024;
    // A first guess to avoid regrowth: three folders reserve 74752 bytes.
    Writer w(1024 + folders.size() * 24 * 1024);
    w.out.put('[');
    for (qsizetype i = 0; i < folders.size(); ++i) {
        if (i > 0)
            w.out.put(',');
        writeFolder(w, folders[i]);
        // The flag is tested first, so a folder that failed is not handed out, though earlier
        // pieces may already have been.
        if (!w.ok || (sink && w.out.pending() >= pieceSize && !sink(w.out.takeNew())))
            return std::nullopt;
    }
    if (!folders.isEmpty())
        w.out.put('\n');
    w.out.put(']');
    // The last piece goes out whatever its size, and before take() gives the buffer away.
    if (!w.ok || (sink && !sink(w.out.takeNew())))
        return std::nullopt;
    return w.out.take();
}

std::optional<QByteArray> FolderJson::encodeFolders(const QList<QuilloModel>& folders)
{
    // An empty function tests as false, so the sink steps are skipped.
    return encodeFolders(folders, {});
}
