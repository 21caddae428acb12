#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// What `convert -size 240x240 xc:orange x.png` writes: a one-bit PNG whose
// palette is the colour and black, every pixel the colour. With
// `compression` 0 the rows are stored as they are, so that whoever decodes
// the picture reads the whole file.
[[nodiscard]] QByteArray oneBitPalettePng(QSize size, const QColor& colour, int compression = -1);

// A PNG chunk: length, type, data and the CRC of type and data.
void appendPngChunk(QByteArray& png, const QByteArray& type, const QByteArray& data);

// Distinct colours in the picture: a blank or failed view has one or two.
[[nodiscard]] int colourCount(const QImage& image);

// A PNG whose header says `size` (RGBA, 8 bits), followed by a megabyte of
// picture data that is never worth reading.
[[nodiscard]] QByteArray pngHeaderOf(QSize size);

// A small JPEG whose frame header says `size`.
[[nodiscard]] QByteArray jpegHeaderOf(QSize size);

// A buffer that remembers how far into it a reader went.
class WatchedBuffer : public QBuffer {
public:
    using QBuffer::QBuffer;
    qint64 furthest = 0;

protected:
    qint64 readData(char* data, qint64 length) override;
};
