#include "CanonicalUuid.h"

#include <array>

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

} // namespace

std::optional<QUuid> CanonicalUuid::parse(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    std::array<quint8, 16> bytes{};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-')
                return std::nullopt;
            continue;
        }
        const int value = hexValue(text[i]);
        if (value < 0)
            return std::nullopt;
        bytes[nibble / 2] = quint8(bytes[nibble / 2] << 4 | value);
        ++nibble;
    }
    return QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::optional<QUuid> CanonicalUuid::parse(const QString& text)
{
    if (text.size() != 36)
        return std::nullopt;
    const QByteArray latin = text.toLatin1();
    return parse(std::string_view(latin.constData(), std::size_t(latin.size())));
}

void CanonicalUuid::append(QByteArray& out, const QUuid& id)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = id.toRfc4122();
    char text[36];
    std::size_t at = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[at++] = '-';
        const auto byte = quint8(bytes[i]);
        text[at++] = digits[byte >> 4];
        text[at++] = digits[byte & 0xF];
    }
    out.append(text, 36);
}

QString CanonicalUuid::toString(const QUuid& id)
{
    QByteArray out;
    append(out, id);
    return QString::fromLatin1(out);
}
