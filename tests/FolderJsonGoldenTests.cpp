#include "FolderJson.h"
#include "GoldenFile.h"
#include "RowName.h"

#include <QDateTime>

namespace {

// Each input under golden/folders/ ("<name>.json") decodes to what the app
// would write ("<name>.normalized.json", the output of `quillo-tool
// normalize`) or fails with the line a person reads ("<name>.error.txt").
const QDateTime readTime(QDate(2025, 6, 1), QTime(12, 0, 0), Qt::UTC);

// The slots the decoder adds get new random ids; numbered ones keep the
// expected files stable.
void numberAddedSlots(QList<QuilloModel>& folders, const QByteArray& input)
{
    int added = 0;
    for (QuilloModel& folder : folders)
        for (SlotConfig& slot : folder.slots)
            if (!input.toUpper().contains(slot.id.toByteArray(QUuid::WithoutBraces).toUpper()))
                slot.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(++added, 12, 10, QLatin1Char('0')));
}

class FolderJsonGolden : public ::testing::TestWithParam<GoldenFile::Case> {};

} // namespace

TEST_P(FolderJsonGolden, DecodesAndWritesBackAsExpected)
{
    const QString name = QString::fromStdString(GetParam().name);
    const QByteArray input = GoldenFile::read(QStringLiteral("folders/%1.json").arg(name));
    ASSERT_FALSE(input.isEmpty());

    FolderDecodeError error;
    auto folders = FolderJson::decodeFolders(input, readTime, &error);
    if (folders) {
        numberAddedSlots(*folders, input);
        const auto written = FolderJson::encodeFolders(*folders);
        ASSERT_TRUE(written);
        EXPECT_TRUE(GoldenFile::matchesText(*written, QStringLiteral("folders/%1.normalized.json").arg(name)));
    } else {
        EXPECT_TRUE(GoldenFile::matchesText((error.describe() + QLatin1Char('\n')).toUtf8(),
                                            QStringLiteral("folders/%1.error.txt").arg(name)));
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, FolderJsonGolden,
                         ::testing::ValuesIn(GoldenFile::cases(QStringLiteral("folders"), QStringLiteral(".json"),
                                                               {QStringLiteral(".normalized.json")})),
                         RowNamed{});
