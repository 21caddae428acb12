/*
 * Measures nesting on the raw bytes, without building any tree. The first eight bytes choose the
 * walk: "bplist00" leads to the binary one, anything else to the XML one. The XML walk keeps one
 * running depth over the tags, while the binary walk follows object numbers with a stack of its
 * own, so neither recurses however deep the input goes. Both stop at the first open container
 * beyond the limit.
 */
#include "PropertyListNesting.h"

#include <utility>
#include <vector>

namespace {

// Tells a whole tag name from the start of a longer one: "<dict>" and "<dict/>" match,
// "<dictionary>" does not.
bool isNameEnd(char c)
{
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The container element whose name starts at `at`, if any.
bool isContainerName(QByteArrayView text, qsizetype at)
{
    for (const QByteArrayView name : {QByteArrayView("array"), QByteArrayView("dict")}) {
        const qsizetype end = at + name.size();
        if (end < text.size() && text.sliced(at, name.size()) == name && isNameEnd(text[end]))
            return true;
    }
    return false;
}

// Counts the container tags as written; comments and character data are
// skipped, anything else that looks like a tag counts, so the count is never
// lower than the parser's.
bool xmlIsWithin(QByteArrayView text, int maximumDepth)
{
    int depth = 0;
    for (qsizetype i = text.indexOf('<'); i >= 0; i = text.indexOf('<', i + 1)) {
        const QByteArrayView rest = text.sliced(i);
        if (rest.startsWith("<!--") || rest.startsWith("<![CDATA[")) {
            // Leaves i on the terminator, so the search goes on behind it and tags inside the
            // section are not counted. Without a terminator the rest of the text is hidden, and
            // nothing more can nest.
            i = text.indexOf(rest[1] == '!' && rest[2] == '-' ? QByteArrayView("-->") : QByteArrayView("]]>"), i);
            if (i < 0)
                return true;
            continue;
        }
        const bool closing = rest.startsWith("</");
        if (!isContainerName(text, i + (closing ? 2 : 1)))
            continue;
        if (closing) {
            // A stray closing tag must not take the depth below zero, or later opening tags would
            // gain extra levels.
            depth = qMax(depth - 1, 0);
            continue;
        }
        const qsizetype end = text.indexOf('>', i);
        if (end < 0)
            return true;
        // A self-closed tag opens no level. With a limit of 2, "<array><array/><array><array>"
        // goes 1, 1, 2, 3 and is refused at the last tag.
        if (text[end - 1] != '/' && ++depth > maximumDepth)
            return false;
    }
    return true;
}

quint64 bigEndian(const uchar* bytes, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Follows the object references from the top object, as the parser does.
// Shared objects are followed once per reference, as the parser copies them;
// a file that would make more than a million nodes is refused as well.
bool binaryIsWithin(QByteArrayView file, int maximumDepth)
{
    constexpr qsizetype trailerSize = 32;
    constexpr quint64 maximumNodes = 1'000'000;
    // Room for the 8-byte header and the trailer; it also keeps size - trailerSize from wrapping.
    if (file.size() < 8 + trailerSize)
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(file.data());
    const auto size = quint64(file.size());
    const uchar* trailer = bytes + size - trailerSize;
    const int offsetSize = trailer[6];
    const int referenceSize = trailer[7];
    const quint64 count = bigEndian(trailer + 8, 8);
    const quint64 top = bigEndian(trailer + 16, 8);
    const quint64 table = bigEndian(trailer + 24, 8);
    // Dividing the space instead of multiplying count avoids an overflow. From here on, the table
    // entry of every object number below count lies inside the file.
    if (offsetSize < 1 || offsetSize > 8 || referenceSize < 1 || referenceSize > 8 || top >= count ||
        table >= size - trailerSize || count > (size - trailerSize - table) / quint64(offsetSize))
        return false;

    // Object numbers with their depths. No record of visited objects is needed against cycles: a
    // container that holds itself returns one level deeper each time, until the depth check
    // refuses it.
    std::vector<std::pair<quint64, int>> pending{{top, 1}};
    quint64 visited = 0;
    while (!pending.empty()) {
        const auto [object, depth] = pending.back();
        pending.pop_back();
        if (++visited > maximumNodes)
            return false;
        const quint64 offset = bigEndian(bytes + table + object * quint64(offsetSize), offsetSize);
        if (offset >= table)
            return false;
        const int type = bytes[offset] >> 4;
        if (type != 0xA && type != 0xC && type != 0xD)
            continue;
        if (depth > maximumDepth)
            return false;
        quint64 items = bytes[offset] & 0xF;
        quint64 position = offset + 1;
        if (items == 0xF) {
            // A low nibble of 15 means the count follows as an integer object of 1, 2, 4 or 8
            // bytes. For example, DF 10 14 is a dictionary of 20 pairs, hence 40 references.
            if (position >= table || (bytes[position] >> 4) != 1 || (bytes[position] & 0xF) > 3)
                return false;
            const int length = 1 << (bytes[position] & 0xF);
            if (position + 1 + quint64(length) > table)
                return false;
            items = bigEndian(bytes + position + 1, length);
            position += 1 + quint64(length);
        }
        const quint64 references = type == 0xD ? 2 * items : items;
        // For a huge count 2 * items may have wrapped, but items > table refuses it before the
        // result is used. The last test bounds the memory of the stack.
        if (items > table || references > (table - position) / quint64(referenceSize) ||
            pending.size() + references > maximumNodes)
            return false;
        for (quint64 i = 0; i < references; ++i) {
            const quint64 reference = bigEndian(bytes + position + i * quint64(referenceSize), referenceSize);
            if (reference >= count)
                return false;
            pending.emplace_back(reference, depth + 1);
        }
    }
    return true;
}

} // namespace

bool PropertyListNesting::isWithin(QByteArrayView bytes, int maximumDepth)
{
    if (bytes.startsWith("bplist00"))
        return binaryIsWithin(bytes, maximumDepth);
    return xmlIsWithin(bytes, maximumDepth);
}
