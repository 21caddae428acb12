#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// What `convert -size 240x240 xc:orange x.png` writes: a one-bit PNG whose
// palette is the colour and black, every pixel the colour.
[[nodiscard]] QByteArray oneBitPalettePng(QSize size, const QColor& colour);

// A PNG chunk: length, type, data and the CRC of type and data.
void appendPngChunk(QByteArray& png, const QByteArray& type, const QByteArray& data);

// Distinct colours in the picture: a blank or failed view has one or two.
[[nodiscard]] int colourCount(const QImage& image);
