#include "TestPictures.h"

#include <QImageWriter>
#include <QSet>

#include <algorithm>

namespace {

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // Works from the low bit up: subtracting the low bit from 0 gives all ones or zero, so the
        // polynomial is mixed in just when that bit was set.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

void appendWord(QByteArray& out, quint32 word)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((word >> shift) & 0xFF);
}

} // namespace

void appendPngChunk(QByteArray& png, const QByteArray& type, const QByteArray& data)
{
    appendWord(png, quint32(data.size()));
    png += type + data;
    appendWord(png, crc32(type + data));
}

QByteArray oneBitPalettePng(QSize size, const QColor& colour, int compression)
{
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray header;
    appendWord(header, quint32(size.width()));
    appendWord(header, quint32(size.height()));
    header += QByteArray("\x01\x03\x00\x00\x00", 5); // one bit, palette
    appendPngChunk(png, "IHDR", header);
    QByteArray palette(6, '\0'); // the colour, then black
    palette[0] = char(colour.red());
    palette[1] = char(colour.green());
    palette[2] = char(colour.blue());
    appendPngChunk(png, "PLTE", palette);
    // Each row: no filter, then all bits 0 (the first palette entry).
    const QByteArray row = QByteArray(1, '\0') + QByteArray((size.width() + 7) / 8, '\0');
    appendPngChunk(png, "IDAT",
                   qCompress(row.repeated(size.height()), compression).mid(4)); // without Qt's length prefix
    appendPngChunk(png, "IEND", {});
    return png;
}

int colourCount(const QImage& image)
{
    QSet<QRgb> colours;
    // Reads every fourth pixel each way, 3600 of a 240 × 240 picture, so finer detail can go
    // uncounted.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

QByteArray pngHeaderOf(QSize size)
{
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray header;
    appendWord(header, quint32(size.width()));
    appendWord(header, quint32(size.height()));
    header += QByteArray("\x08\x06\x00\x00\x00", 5);
    appendPngChunk(png, "IHDR", header);
    appendPngChunk(png, "IDAT", QByteArray(1 << 20, '\x55'));
    appendPngChunk(png, "IEND", {});
    return png;
}

QByteArray jpegHeaderOf(QSize size)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    // The baseline frame header: marker, length, precision, height, width.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        return {};
    jpeg[frame + 5] = char(size.height() >> 8);
    jpeg[frame + 6] = char(size.height() & 0xFF);
    jpeg[frame + 7] = char(size.width() >> 8);
    jpeg[frame + 8] = char(size.width() & 0xFF);
    return jpeg;
}

qint64 WatchedBuffer::readData(char* data, qint64 length)
{
    const qint64 read = QBuffer::readData(data, length);
    furthest = std::max(furthest, pos() + std::max<qint64>(read, 0));
    return read;
}
