/*
 * Converts between QUuid and its plain 36-character text. Reading and writing share one table of
 * digit positions, so both step over the hyphens at 8, 13, 18 and 23 in the same way. The QString
 * parse narrows its text to bytes and hands over to the string_view one; toString goes through
 * append and append through write, so the upper-case form is made in one place.
 */
#include "CanonicalUuid.h"

#include <array>

namespace {

// Hex digit values by character; -1 for everything else.
constexpr std::array<qint8, 256> hexTable = [] {
    std::array<qint8, 256> table{};
    table.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        table[c] = qint8(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[c] = qint8(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        table[c] = qint8(c - 'A' + 10);
    return table;
}();

// Start of each byte's two digits in the 36-character text.
constexpr std::array<int, 16> digitOffsets{0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

} // namespace

std::optional<QUuid> CanonicalUuid::parse(std::string_view text)
{
    // The length is tested first, so the indexing after it stays in range.
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    std::array<char, 16> bytes{};
    int invalid = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        const int high = hexTable[quint8(text[digitOffsets[i]])];
        const int low = hexTable[quint8(text[digitOffsets[i] + 1])];
        // A bad digit is -1, and its sign bit survives every later |=, so one test after the loop
        // covers all 32 digits. "7F" gives 7 and 15, hence the byte 0x7F.
        invalid |= high | low;
        bytes[i] = char(high << 4 | low);
    }
    if (invalid < 0)
        return std::nullopt;
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::optional<QUuid> CanonicalUuid::parse(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    // A character outside Latin-1 cannot come through as a digit or a hyphen, so the other parse()
    // refuses it.
    const QByteArray latin = text.toLatin1();
    return parse(std::string_view(latin.constData(), std::size_t(latin.size())));
}

void CanonicalUuid::write(char* out, const QUuid& id)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // Most significant byte first, the order fromRfc4122() takes in parse(), so written text reads
    // back as the same id.
    const quint8 bytes[16] = {quint8(id.data1 >> 24),
                              quint8(id.data1 >> 16),
                              quint8(id.data1 >> 8),
                              quint8(id.data1),
                              quint8(id.data2 >> 8),
                              quint8(id.data2),
                              quint8(id.data3 >> 8),
                              quint8(id.data3),
                              id.data4[0],
                              id.data4[1],
                              id.data4[2],
                              id.data4[3],
                              id.data4[4],
                              id.data4[5],
                              id.data4[6],
                              id.data4[7]};
    for (std::size_t i = 0; i < 16; ++i) {
        out[digitOffsets[i]] = digits[bytes[i] >> 4];
        out[digitOffsets[i] + 1] = digits[bytes[i] & 0xF];
    }
    out[8] = out[13] = out[18] = out[23] = '-';
}

void CanonicalUuid::append(QByteArray& out, const QUuid& id)
{
    char text[36];
    write(text, id);
    out.append(text, 36);
}

QString CanonicalUuid::toString(const QUuid& id)
{
    QByteArray out;
    append(out, id);
    return QString::fromLatin1(out);
}
