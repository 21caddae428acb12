/*
 * Checks that a content hash does not depend on how the bytes are split into pieces, and that
 * small changes of content or length alter it. Cuts and changed bytes sit around multiples of
 * 65536, where an error in joining blocks would show.
 */
#include "ContentHash.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

QByteArray content(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is
    // 1.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

} // namespace

// A file hashed piece by piece as it is written must hash as its reader
// hashes it whole, wherever the pieces were cut.
TEST(ContentHashTest, PiecesHashAsTheWhole)
{
    const QByteArray bytes = content(300 * 1024);
    // Cuts are offsets from the start, in ascending order; {65536, 131072} gives pieces of 65536,
    // 65536 and 176128 bytes.
    const struct {
        const char* what;
        QList<qsizetype> cuts;
    } cases[] = {
        {"one piece", {}},
        {"an empty piece first", {0}},
        {"one byte, then the rest", {1}},
        {"just short of a block", {65535}},
        {"at a block", {65536, 131072}},
        {"just past a block", {65537, 65538}},
        {"many small pieces", {10, 20, 30, 70000, 70001, 200000}},
        {"the last byte alone", {300 * 1024 - 1}},
    };
    const std::size_t whole = ContentHash::of(bytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ContentHash hash;
        qsizetype from = 0;
        for (const qsizetype cut : c.cuts) {
            hash.add(QByteArrayView(bytes).sliced(from, cut - from));
            from = cut;
        }
        hash.add(QByteArrayView(bytes).sliced(from));
        EXPECT_EQ(hash.value(), whole);
    }
}

TEST(ContentHashTest, ContentsThatDifferHashApart)
{
    const QByteArray bytes = content(200 * 1024);
    for (const qsizetype at : {qsizetype(0), qsizetype(65535), qsizetype(65536), bytes.size() - 1}) {
        SCOPED_TRACE(at);
        QByteArray changed = bytes;
        // Flips a single bit, the smallest change possible.
        changed[at] = char(changed[at] ^ 1);
        EXPECT_NE(ContentHash::of(changed), ContentHash::of(bytes));
    }
    EXPECT_NE(ContentHash::of(bytes.first(65536)), ContentHash::of(bytes.first(65537)));
}
