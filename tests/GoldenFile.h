#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// What a decoder or a renderer gives, checked against the expected output
// kept under tests/golden/ (or at an absolute path). On a mismatch the actual
// output is written beside the expected file as "<file>.fail", to compare or
// to take over; with QUILLO_UPDATE_GOLDEN=1 the expected file is rewritten
// instead.
namespace GoldenFile {

// Channels of two pictures within this many levels of each other count as
// equal: a font or rasteriser update moves edges by a level or two.
inline constexpr int imageTolerance = 2;

[[nodiscard]] QString path(const QString& relative);
[[nodiscard]] QByteArray read(const QString& relative);

// One case of a golden directory: the name its files share.
struct Case {
    std::string name;
    friend void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }
};
// The names of the files in the directory ending in `inputSuffix`, sorted,
// leaving out the expected outputs (names ending in one of `outputSuffixes`)
// and what a failed comparison wrote. A new input is a new case.
[[nodiscard]] std::vector<Case> cases(const QString& directory, const QString& inputSuffix,
                                      const QStringList& outputSuffixes = {});

[[nodiscard]] ::testing::AssertionResult matchesText(const QByteArray& actual, const QString& relative);
// Compared pixel by pixel as ARGB32, premultiplied, within imageTolerance;
// written as PNG. A mismatch of the same size also writes "<file>.diff.png":
// the pixels that differ in red, brighter the more they differ, over the
// expected picture dimmed.
[[nodiscard]] ::testing::AssertionResult matchesImage(const QImage& actual, const QString& relative);
// Two pictures compared as matchesImage compares one with its file.
[[nodiscard]] ::testing::AssertionResult alike(const QImage& actual, const QImage& wanted);

} // namespace GoldenFile
