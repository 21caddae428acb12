/*
 * Checks the QStrings that a FolderTextBlock makes out of UTF-8 texts: that they read like
 * QString::fromUtf8, sit behind one another in a single allocation, and behave as ordinary strings
 * once handed out. Tests add texts in order and look at the strings after that. Where lifetime
 * matters, the block lives in an inner scope, so the strings alone hold the memory when they are
 * edited, copied, dropped or shared between threads.
 */
#include "FolderTextBlock.h"

#include <gtest/gtest.h>

#include <QList>

#include <functional>
#include <string>
#include <thread>
#include <vector>

// Lets googletest print a QString as quoted text in a failure. It finds the function through the
// argument's namespace, so it has to stay in the global namespace beside QString and not move into
// the unnamed one below.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Room for exactly these texts.
FolderTextBlock blockFor(const std::vector<std::string_view>& texts)
{
    // UTF-8 bytes are an upper bound for UTF-16 units, since no byte gives more than one unit:
    // "名字" counts 6 here and becomes 2 units. Only ASCII fills the counted room completely.
    qsizetype bytes = 0;
    for (const auto text : texts)
        bytes += qsizetype(text.size());
    return FolderTextBlock(bytes, qsizetype(texts.size()));
}

struct TextCase {
    const char* name;
    std::string utf8;
};

class FolderTextBlockText : public testing::TestWithParam<TextCase> {};

TEST_P(FolderTextBlockText, ReadsAsFromUtf8AndEndsInZero)
{
    const std::string& utf8 = GetParam().utf8;
    FolderTextBlock block = blockFor({utf8});
    const QString text = block.add(utf8);
    EXPECT_EQ(text, QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    const ushort* const data = text.utf16();
    EXPECT_EQ(data, reinterpret_cast<const ushort*>(text.constData())) << "utf16() must not have copied";
    // Reads one unit past the text, where a QString keeps a zero that size() does not count.
    EXPECT_EQ(data[text.size()], u'\0');
}

// Each row is a place where decoding could part from Qt's: four bytes that become a surrogate
// pair, a leading byte order mark that is dropped ("\xEF\xBB\xBFx" reads as "x"), bad or cut-off
// sequences that turn into replacement characters. The row with the inner zero passes its length,
// as a std::string made from the bare literal would end at "a".
INSTANTIATE_TEST_SUITE_P(Texts, FolderTextBlockText,
                         testing::Values(TextCase{"ascii", "org.example.App"}, TextCase{"chinese", "示例应用 12"},
                                         TextCase{"outsideBmp", "\xF0\x9F\x93\x81 folder"},
                                         TextCase{"byteOrderMark", "\xEF\xBB\xBFx"},
                                         TextCase{"invalidBytes", "a\xFF\xC0z"},
                                         TextCase{"truncatedSequence", "ab\xE6\x96"},
                                         TextCase{"innerZero", std::string("a\0b", 3)}),
                         [](const auto& row) { return std::string(row.param.name); });

// Nothing of one text carries over into the next.
TEST_P(FolderTextBlockText, ReadsAlikeEachTime)
{
    const std::string& utf8 = GetParam().utf8;
    // Room for three copies. A decoder that kept its state after the cut-off sequence, or looked
    // for the byte order mark just once, would give a different second or third string.
    FolderTextBlock block = blockFor({utf8, utf8, utf8});
    const QString first = block.add(utf8);
    EXPECT_EQ(block.add(utf8), first);
    EXPECT_EQ(block.add(utf8), first);
}

// isNull() is asked because == treats an empty and a null QString as equal and could not tell them
// apart.
TEST(FolderTextBlock, EmptyTextIsTheNullString)
{
    FolderTextBlock block(4, 1);
    EXPECT_TRUE(block.add("").isNull());
}

TEST(FolderTextBlock, StringsFollowEachOtherInOneBlock)
{
    FolderTextBlock block = blockFor({"名字", "abc", "d"});
    const QString name = block.add("名字");
    const QString value = block.add("abc");
    const QString last = block.add("d");
    // The 1 is the zero between neighbours: "名字" has 2 units, so "abc" starts 3 units after it,
    // and "d" starts 4 units after "abc".
    EXPECT_EQ(value.constData(), name.constData() + name.size() + 1);
    EXPECT_EQ(last.constData(), value.constData() + value.size() + 1);
    // isSharedWith() compares the allocation and not the characters, so two different texts count
    // as shared when one block holds both.
    EXPECT_TRUE(name.isSharedWith(last));
}

// The room is 4 bytes and one text. "abc" takes 3 bytes and the one text, so the 5 bytes of
// "defgh" no longer fit and must come back whole from another allocation.
TEST(FolderTextBlock, TextBeyondTheRoomGetsItsOwnMemory)
{
    FolderTextBlock block(4, 1);
    const QString first = block.add("abc");
    const QString second = block.add("defgh");
    EXPECT_EQ(first, QStringLiteral("abc"));
    EXPECT_EQ(second, QStringLiteral("defgh"));
    EXPECT_FALSE(second.isSharedWith(first));
}

TEST(FolderTextBlock, NoRoomAtAll)
{
    FolderTextBlock block(0, 0);
    EXPECT_EQ(block.add("abc"), QStringLiteral("abc"));
}

// An edit and the text it must leave behind when applied to "middle".
struct EditCase {
    const char* name;
    std::function<void(QString&)> edit;
    QString expected;
};

class FolderTextBlockEdit : public testing::TestWithParam<EditCase> {};

// Each string is edited while its neighbours in the block hold their text.
TEST_P(FolderTextBlockEdit, CopiesOutAndLeavesTheOthers)
{
    std::vector<QString> texts;
    {
        // The block ends with this scope, so the edit below runs on memory that just the three
        // strings hold.
        FolderTextBlock block = blockFor({"before", "middle", "after"});
        for (const char* text : {"before", "middle", "after"})
            texts.push_back(block.add(text));
    }
    // The neighbours still hold references, so Qt has to see the memory as shared and copy
    // "middle" out before it writes. Growing in place would run over "after".
    GetParam().edit(texts[1]);
    EXPECT_EQ(texts[1], GetParam().expected);
    EXPECT_EQ(texts[0], QStringLiteral("before"));
    EXPECT_EQ(texts[2], QStringLiteral("after"));
    EXPECT_EQ(texts[1].utf16()[texts[1].size()], u'\0');
}

// The edits cover longer, shorter, equal and emptied results, as each takes another path through
// QString. truncate(3) keeps the first three characters and gives "mid", while chop(2) drops the
// last two and gives "midd".
INSTANTIATE_TEST_SUITE_P(
    Edits, FolderTextBlockEdit,
    testing::Values(EditCase{"append", [](QString& s) { s.append(QStringLiteral("++")); }, QStringLiteral("middle++")},
                    EditCase{"appendChar", [](QString& s) { s += QLatin1Char('!'); }, QStringLiteral("middle!")},
                    EditCase{"prepend", [](QString& s) { s.prepend(QStringLiteral(">")); }, QStringLiteral(">middle")},
                    EditCase{"insert", [](QString& s) { s.insert(3, QStringLiteral("-")); }, QStringLiteral("mid-dle")},
                    EditCase{"replace", [](QString& s) { s.replace(QStringLiteral("dd"), QStringLiteral("D")); },
                             QStringLiteral("miDle")},
                    EditCase{"writeAChar", [](QString& s) { s[0] = QLatin1Char('M'); }, QStringLiteral("Middle")},
                    EditCase{"resize", [](QString& s) { s.resize(9, QLatin1Char('x')); }, QStringLiteral("middlexxx")},
                    EditCase{"truncate", [](QString& s) { s.truncate(3); }, QStringLiteral("mid")},
                    EditCase{"chop", [](QString& s) { s.chop(2); }, QStringLiteral("midd")},
                    EditCase{"clear", [](QString& s) { s.clear(); }, QString()},
                    EditCase{"squeeze", [](QString& s) { s.squeeze(); }, QStringLiteral("middle")},
                    EditCase{"reserveAndAppend",
                             [](QString& s) {
                                 // 64 units are more than the whole block has, 17 bytes and three
                                 // texts, so this moves the string to new memory and the append
                                 // then works on a string that is no longer shared.
                                 s.reserve(64);
                                 s.append(QStringLiteral("ZZ"));
                             },
                             QStringLiteral("middleZZ")},
                    EditCase{"assignOther", [](QString& s) { s = QStringLiteral("other"); }, QStringLiteral("other")}),
    [](const auto& row) { return std::string(row.param.name); });

// Once the other strings of the block are gone, the one left owns the block
// and may grow in place over their text.
TEST(FolderTextBlock, LastHolderGrowsOverTheTextOfTheGone)
{
    QString kept;
    {
        FolderTextBlock block = blockFor({"ab", "cdefgh", "ijk"});
        kept = block.add("ab");
        const QString next = block.add("cdefgh");
        const QString last = block.add("ijk");
    }
    // "ab" stands first in a block made for 11 bytes and three texts, so 5 units can fit over the
    // old "cdefgh". The 100 characters that follow cannot, and force a move to new memory.
    kept.append(QStringLiteral("XYZ"));
    kept.append(QString(100, QLatin1Char('-')));
    EXPECT_EQ(kept, QStringLiteral("abXYZ") + QString(100, QLatin1Char('-')));
    kept.squeeze();
    EXPECT_EQ(kept, QStringLiteral("abXYZ") + QString(100, QLatin1Char('-')));
}

TEST(FolderTextBlock, OneStringKeepsTheBlock)
{
    // The middle string is the one kept: its characters do not begin at the start of the
    // allocation, yet the allocation must live on and be released through it.
    QString kept;
    {
        FolderTextBlock block = blockFor({"first", "文件夹 1", "third"});
        const QString first = block.add("first");
        kept = block.add("文件夹 1");
        const QString third = block.add("third");
    }
    EXPECT_EQ(kept, QStringLiteral("文件夹 1"));
    // The copy shares the memory, so clear() may drop only one reference and leave the copy's text
    // alone.
    const QString copy = kept;
    kept.clear();
    EXPECT_EQ(copy, QStringLiteral("文件夹 1"));
}

// References are taken and dropped from many threads at once; each thread
// also edits its copies, which must never reach another thread's.
TEST(FolderTextBlock, CopiesAcrossThreads)
{
    QList<QString> texts;
    {
        std::vector<std::string> utf8;
        for (int i = 0; i < 64; ++i)
            utf8.push_back("应用 " + std::to_string(i));
        // The longest text, "应用 63", has 9 bytes, so 16 for each is ample and all 64 strings land
        // in the block.
        FolderTextBlock block(64 * 16, 64);
        for (const auto& text : utf8)
            texts.append(block.add(text));
    }
    std::vector<std::thread> threads;
    std::vector<bool> intact(8, false);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&intact, t, own = texts] {
            bool ok = true;
            for (int round = 0; round < 2000; ++round) {
                // Copying the list is cheap and shares its data. The non-const [] below detaches
                // the list, which copies all 64 strings and so raises the block's reference count
                // 64 times, to fall again at the end of the round.
                QList<QString> copies = own;
                QString& edited = copies[round % copies.size()];
                edited.append(QString::number(t));
                // With t = 3 and round = 70 the index is 70 % 64 = 6, and "应用 6" must have become
                // "应用 63". A digit from another thread or an earlier round would show here.
                ok = ok && edited == QStringLiteral("应用 %1%2").arg(round % copies.size()).arg(t);
            }
            intact[std::size_t(t)] = ok;
        });
    }
    texts = QList<QString>(); // the main thread lets go meanwhile
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 8; ++t)
        EXPECT_TRUE(intact[std::size_t(t)]) << "thread " << t;
}

} // namespace
