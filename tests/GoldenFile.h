#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

// What a decoder or a renderer gives, checked against the expected output
// kept under tests/golden/. On a mismatch the actual output is written beside
// the expected file as "<file>.fail", to compare or to take over; with
// QUILLO_UPDATE_GOLDEN=1 the expected file is rewritten instead.
namespace GoldenFile {

[[nodiscard]] QString path(const QString& relative);
[[nodiscard]] QByteArray read(const QString& relative);

[[nodiscard]] ::testing::AssertionResult matchesText(const QByteArray& actual, const QString& relative);
// Compared pixel by pixel (as ARGB32, premultiplied); written as PNG.
[[nodiscard]] ::testing::AssertionResult matchesImage(const QImage& actual, const QString& relative);

} // namespace GoldenFile
