/*
 * Builds damaged and extreme property lists in memory, as XML and as binary, and checks that
 * PropertyList::readFile gives an invalid value or what the file really holds. The builders at the
 * top assemble bytes, the table of cases feeds them to one parameterised test, and that test
 * writes them to a file and reads it back. The last test puts such files in a bundle and runs
 * quillo-tool on it as a separate process, so that a crash shows as an exit status instead of
 * ending the test program.
 */
#include "PropertyList.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stand
// in QVariant's own namespace, the global one, and not in the unnamed one below.
static void PrintTo(const QVariant& value, std::ostream* out)
{
    QString text;
    // The temporary QDebug is destroyed at the end of the statement, which flushes its output into
    // `text` before it is used.
    QDebug(&text) << value;
    *out << text.toStdString();
}

namespace {

QByteArray xml(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

QByteArray nestedArrays(int depth)
{
    return xml(QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth));
}

// The innermost dictionary is the self-closing one, hence depth - 1 pairs around it: depth 3 gives
// two wrappers and `<dict/>`.
QByteArray nestedDictionaries(int depth)
{
    return xml(QByteArray("<dict><key>k</key>").repeated(depth - 1) + "<dict/>" +
               QByteArray("</dict>").repeated(depth - 1));
}

// Most significant byte first: 0x0102 in 4 bytes becomes 00 00 01 02. Bits that do not fit into
// `size` bytes are dropped.
void appendBigEndian(QByteArray& bytes, quint64 value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// A binary property list of these objects (each given as its encoded bytes,
// references four bytes wide), the first one the top.
QByteArray binary(const QList<QByteArray>& objects)
{
    // Offsets count from the start of the file, so with this header of 8 bytes the first object is
    // at 8.
    QByteArray bytes("bplist00");
    QList<quint64> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(quint64(bytes.size()));
        bytes.append(object);
    }
    const quint64 table = quint64(bytes.size());
    for (const quint64 offset : offsets)
        appendBigEndian(bytes, offset, 8);
    // The trailer has to be exactly 32 bytes (6 + 1 + 1 + 3 * 8), because readers locate it from
    // the end of the file.
    bytes.append(QByteArray(6, '\0'));
    bytes.append(char(8)); // offset size
    bytes.append(char(4)); // reference size
    appendBigEndian(bytes, quint64(objects.size()), 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, table, 8);
    return bytes;
}

// The low four bits of the marker hold the count, which works for up to 14 references; 15 there
// means that the count follows separately. Four bytes for each reference must agree with the
// reference size in the trailer.
QByteArray arrayOf(const QList<quint32>& references)
{
    QByteArray object(1, char(0xA0 | references.size()));
    for (const quint32 reference : references)
        appendBigEndian(object, reference, 4);
    return object;
}

// Each array holds the next `width` times; the last is empty.
QByteArray binaryChain(int depth, int width)
{
    // Depth 3 and width 2 give object 0 holding 1, 1, object 1 holding 2, 2 and object 2 empty.
    // The file grows with depth times width, but the expanded tree by a factor of `width` at each
    // level: 30 levels of 2 take 262 bytes of objects and end in 2^29 innermost arrays.
    QList<QByteArray> objects;
    for (int i = 0; i + 1 < depth; ++i)
        objects.append(arrayOf(QList<quint32>(width, quint32(i + 1))));
    objects.append(arrayOf({}));
    return binary(objects);
}

// Taken in two halves because a QByteArray made from a C string ends at the first NUL.
QByteArray withNul(const char* before, const char* after)
{
    return QByteArray(before) + '\0' + QByteArray(after);
}

// The text before the NUL: libplist does not keep what follows it whole.
const QString nulText = QStringLiteral("x");

} // namespace

// Damaged property lists read as nothing (or as what they hold), never as a
// crash: each would otherwise take down every program at start.
struct Damaged {
    // Also becomes the name of the test case, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    QByteArray bytes;
    QVariant expected; // invalid: the file cannot be read
    friend void PrintTo(const Damaged& row, std::ostream* out) { *out << row.name; }
};

class PropertyListDamagedTest : public ::testing::TestWithParam<Damaged> {};

TEST_P(PropertyListDamagedTest, ReadsWithoutCrashing)
{
    const TestEnvironment environment;
    const QString path = environment.root() + QStringLiteral("/Info.plist");
    writeFile(path, GetParam().bytes);
    EXPECT_EQ(PropertyList::readFile(path), GetParam().expected);
}

// The limit is pinned from both sides: 64 levels are read, 65 are refused. An expected `{}` is an
// invalid QVariant, which an empty list does not equal. The binary strings are given with explicit
// lengths to keep their NUL bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyListDamagedTest,
    ::testing::Values(Damaged{"DeepXmlArrays", nestedArrays(100'000), {}},
                      Damaged{"DeepXmlDictionaries", nestedDictionaries(100'000), {}},
                      Damaged{"DeepBinaryArrays", binaryChain(100'000, 1), {}},
                      // Thirty levels of two references to the next: a billion copies.
                      Damaged{"BinaryReferencesThatMultiply", binaryChain(30, 2), {}},
                      Damaged{"OneLevelTooDeep", nestedArrays(65), {}},
                      Damaged{"ArraysAtTheLimit", nestedArrays(64),
                              [] {
                                  // The empty list is level 1 and the loop wraps it 63 times,
                                  // which makes 64.
                                  QVariant value = QVariantList();
                                  for (int i = 1; i < 64; ++i)
                                      value = QVariantList{value};
                                  return value;
                              }()},
                      Damaged{"CommentsDoNotCount", xml("<array><!-- <array><array> --><array/></array>"),
                              QVariantList{QVariantList()}},
                      Damaged{"NulInAnXmlString", xml(withNul("<dict><key>k</key><string>x", "y</string></dict>")),
                              QVariantMap{{QStringLiteral("k"), nulText}}},
                      Damaged{"NulInABinaryString",
                              binary({QByteArray("\xD1\x00\x00\x00\x01\x00\x00\x00\x02", 9), QByteArray("\x51k", 2),
                                      QByteArray("\x53x\0y", 4)}),
                              QVariantMap{{QStringLiteral("k"), nulText}}}),
    [](const auto& row) { return std::string(row.param.name); });

// The programs read the bundle at start: a damaged one is no crash there.
TEST(PropertyListPrograms, TheToolStartsWithADamagedBundle)
{
    const TestEnvironment environment;
    writeFile(environment.bundlePath() + QStringLiteral("/Info.plist"), nestedArrays(100'000));
    writeFile(environment.bundlePath() + QStringLiteral("/Entitlements.plist"),
              xml(withNul("<dict><key>com.apple.security.application-groups</key><array><string>g",
                          "</string></array></dict>")));
    QProcess tool;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("QUILLO_BUNDLE_DIR"), environment.bundlePath());
    // No bus can be reached at this address, so the run does not depend on the session of the
    // machine.
    variables.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    tool.setProcessEnvironment(variables);
    tool.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/quillo-tool"),
        {QStringLiteral("parse-link"), QStringLiteral("quillo://configure/7D444840-9DC0-11D1-B245-5FFDCE74FAD2/3")});
    // Fatal, since a process that is still running has no exit status to check.
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // The 3 is the last part of the link, so the tool got past the bundle and did its work.
    EXPECT_TRUE(tool.readAllStandardOutput().contains("slot 3"));
}
