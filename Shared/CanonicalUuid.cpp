#include "CanonicalUuid.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace {

// Start of each byte's two digits in the 36-character text.
constexpr std::array<int, 16> digitOffsets{0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

constexpr quint64 everyByte(quint8 byte)
{
    return quint64(byte) * 0x0101010101010101;
}

// The top bit of each byte that is at least `low`, for bytes below 0x80.
constexpr quint64 atLeast(quint64 bytes, quint8 low)
{
    return (bytes + everyByte(0x80 - low)) & everyByte(0x80);
}

// The top bit of each byte that is at most `high`, for bytes below 0x80.
constexpr quint64 atMost(quint64 bytes, quint8 high)
{
    return ~(bytes + everyByte(0x7F - high)) & everyByte(0x80);
}

struct HexWord {
    quint32 value;
    bool valid;
};

// Eight hex digits at a time, as the bytes of one 64-bit word: no branch per
// digit. Each byte is checked against the ranges of digits and letters with
// the carry of an addition into its top bit.
// The digits at `first` (four) and `second` (four), first digit highest.
HexWord hexWord(const char* first, const char* second)
{
    char digits[8];
    std::memcpy(digits, first, 4);
    std::memcpy(digits + 4, second, 4);
    const quint64 bytes = qFromLittleEndian<quint64>(digits);
    const quint64 ascii = bytes & everyByte(0x7F);
    const quint64 lower = ascii | everyByte(0x20);
    const quint64 digit = atLeast(ascii, '0') & atMost(ascii, '9');
    const quint64 letter = atLeast(lower, 'a') & atMost(lower, 'f');
    const bool valid = ((digit | letter) & ~bytes & everyByte(0x80)) == everyByte(0x80);
    // Digits are their low four bits, letters those plus nine.
    quint64 nibbles = (bytes & everyByte(0x0F)) + (letter >> 7) * 9;
    // Pairs of nibbles into bytes, then the four bytes together; the first
    // digit pair ends up lowest.
    nibbles = ((nibbles & 0x000F000F000F000F) << 4 | (nibbles >> 8 & 0x000F000F000F000F));
    nibbles = (nibbles | nibbles >> 8) & 0x0000FFFF0000FFFF;
    nibbles = (nibbles | nibbles >> 16) & 0xFFFFFFFF;
    return {qbswap(quint32(nibbles)), valid};
}

} // namespace

std::optional<QUuid> CanonicalUuid::parse(std::string_view text)
{
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    const char* const at = text.data();
    const HexWord parts[4] = {hexWord(at, at + 4), hexWord(at + 9, at + 14), hexWord(at + 19, at + 24),
                              hexWord(at + 28, at + 32)};
    if (!(parts[0].valid && parts[1].valid && parts[2].valid && parts[3].valid))
        return std::nullopt;
    const quint32 data4High = parts[2].value, data4Low = parts[3].value;
    return QUuid(parts[0].value, ushort(parts[1].value >> 16), ushort(parts[1].value), uchar(data4High >> 24),
                 uchar(data4High >> 16), uchar(data4High >> 8), uchar(data4High), uchar(data4Low >> 24),
                 uchar(data4Low >> 16), uchar(data4Low >> 8), uchar(data4Low));
}

std::optional<QUuid> CanonicalUuid::parse(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    const QByteArray latin = text.toLatin1();
    return parse(std::string_view(latin.constData(), std::size_t(latin.size())));
}

void CanonicalUuid::write(char* out, const QUuid& id)
{
    static constexpr char digits[] = "0123456789ABCDEF";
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
