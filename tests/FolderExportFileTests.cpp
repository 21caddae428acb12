#include "FolderExportFile.h"
#include "FolderJson.h"
#include "FolderStore.h"
#include "SharedStore.h"
#include "TestEnvironment.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QtEndian>

#include <functional>

namespace {

const QDateTime now(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);

QByteArray png(const QColor& colour)
{
    QImage image(240, 240, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QuilloModel folderWith(const QString& name, const QStringList& icons = {})
{
    QuilloModel folder = QuilloModel::blank(name, now);
    for (int i = 0; i < icons.size(); ++i) {
        folder.slots[i].iconFileName = icons[i];
        folder.slots[i].displayName = QStringLiteral("图标%1").arg(i);
    }
    return folder;
}

FolderExportFile::Content contentOf(const QList<QuilloModel>& folders, const QHash<QString, QByteArray>& icons)
{
    return {folders, icons};
}

QByteArray encoded(const FolderExportFile::Content& content)
{
    const auto bytes = FolderExportFile::encode(content);
    EXPECT_TRUE(bytes);
    return bytes.value_or(QByteArray());
}

// A container written by hand, for what encode() never writes.
QByteArray container(quint32 version, const QByteArray& document, const QList<std::pair<QByteArray, QByteArray>>& icons)
{
    const auto number = [](auto value) {
        QByteArray out(sizeof(value), Qt::Uninitialized);
        qToBigEndian(value, out.data());
        return out;
    };
    QByteArray out = QByteArray("\x89QUILLO\n", 8) + number(version) + number(quint32(document.size())) + document +
                     number(quint32(icons.size()));
    for (const auto& [name, bytes] : icons)
        out += number(quint16(name.size())) + name + number(quint32(bytes.size())) + bytes;
    return out;
}

QByteArray documentOf(const QList<QuilloModel>& folders)
{
    return FolderJson::encodeFolders(folders).value_or(QByteArray());
}

} // namespace

class FolderExportFileTest : public WithTestEnvironment {
protected:
    [[nodiscard]] QString iconPath(const QString& directory, const QString& name) const
    {
        return directory + QStringLiteral("/Icons/") + name;
    }
    const QString here = environment.root() + QStringLiteral("/here");
    const QString there = environment.root() + QStringLiteral("/there");
    SharedStore hereStore{here, Clock::fixed(now)};
    SharedStore thereStore{there, Clock::fixed(now)};
};

TEST_F(FolderExportFileTest, FoldersCarryToAnotherStorageWithTheirIcons)
{
    writeFile(iconPath(here, QStringLiteral("red.png")), png(Qt::red));
    writeFile(iconPath(here, QStringLiteral("blue.png")), png(Qt::blue));
    FolderStore source(hereStore);
    const QuilloModel work =
        folderWith(QStringLiteral("工作"), {QStringLiteral("red.png"), QStringLiteral("blue.png")});
    const QuilloModel home = folderWith(QStringLiteral("家"), {QStringLiteral("red.png")});
    ASSERT_TRUE(source.save(work));
    ASSERT_TRUE(source.save(home));

    // The other storage already has a folder with the id of 工作.
    FolderStore target(thereStore);
    QuilloModel taken = folderWith(QStringLiteral("已有"));
    taken.id = work.id;
    ASSERT_TRUE(target.save(taken));

    const struct {
        const char* name;
        std::optional<QUuid> folder;
        QStringList imported;
        QList<bool> newIds;
    } rows[] = {
        {"all folders, one id taken", std::nullopt, {QStringLiteral("工作"), QStringLiteral("家")}, {true, false}},
        {"one folder, its id taken by the first import", home.id, {QStringLiteral("家")}, {true}},
        {"one folder, its id taken from the start", work.id, {QStringLiteral("工作")}, {true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto content = source.exportContent(row.folder);
        ASSERT_TRUE(content);
        const auto decoded = FolderExportFile::decode(encoded(*content), now);
        ASSERT_TRUE(decoded);
        const QList<QuilloModel> before = target.folders();
        ASSERT_EQ(target.importContent(*decoded), std::nullopt);
        const QList<QuilloModel> after = target.folders();
        ASSERT_EQ(after.mid(0, before.size()), before);
        const QList<QuilloModel> added = after.mid(before.size());
        ASSERT_EQ(added.size(), row.imported.size());
        QSet<QUuid> ids;
        for (const QuilloModel& folder : after)
            ids.insert(folder.id);
        EXPECT_EQ(ids.size(), after.size());
        for (int i = 0; i < added.size(); ++i) {
            EXPECT_EQ(added[i].name, row.imported[i]);
            const QuilloModel& original = row.imported[i] == work.name ? work : home;
            EXPECT_EQ(added[i].id != original.id, row.newIds[i]);
            EXPECT_EQ(added[i].slots.size(), original.slots.size());
            for (int s = 0; s < original.slots.size(); ++s) {
                EXPECT_EQ(added[i].slots[s].displayName, original.slots[s].displayName);
                ASSERT_EQ(bool(added[i].slots[s].iconFileName), bool(original.slots[s].iconFileName));
                if (!original.slots[s].iconFileName)
                    continue;
                // A new file with the same picture.
                EXPECT_NE(*added[i].slots[s].iconFileName, *original.slots[s].iconFileName);
                const QImage copy(iconPath(there, *added[i].slots[s].iconFileName));
                const QImage picture(iconPath(here, *original.slots[s].iconFileName));
                EXPECT_EQ(copy.convertToFormat(QImage::Format_ARGB32), picture.convertToFormat(QImage::Format_ARGB32));
            }
        }
        EXPECT_EQ(thereStore.loadFolders(), after);
    }
}

TEST_F(FolderExportFileTest, ExportLeavesOutIconsWhoseFilesAreGone)
{
    FolderStore source(hereStore);
    ASSERT_TRUE(source.save(folderWith(QStringLiteral("甲"), {QStringLiteral("gone.png")})));
    const auto content = source.exportContent(std::nullopt);
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->icons.isEmpty());
    EXPECT_FALSE(content->folders[0].slots[0].iconFileName);
    EXPECT_TRUE(FolderExportFile::decode(encoded(*content), now));
    EXPECT_FALSE(source.exportContent(QUuid::createUuid()));
}

TEST_F(FolderExportFileTest, RefusesBadFilesAndChangesNothing)
{
    const QuilloModel one = folderWith(QStringLiteral("甲"), {QStringLiteral("a.png")});
    const QByteArray good = encoded(contentOf({one}, {{QStringLiteral("a.png"), png(Qt::red)}}));
    QList<QuilloModel> many;
    for (int i = 0; i < 10000; ++i) {
        many.append(folderWith(QString::number(i)));
        many.last().slots.clear(); // padded again when read: the document stays small
    }
    QuilloModel twin = folderWith(QStringLiteral("乙"));
    twin.id = one.id;
    using Failure = FolderExportFile::Failure;
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<Failure> decodeFailure; // nothing: decodes, and the import refuses
        QString importMessage;
    } rows[] = {
        {"empty", {}, Failure::notAnExport, {}},
        {"a ZIP file", QByteArray("PK\x03\x04", 4) + QByteArray(100, 'x'), Failure::notAnExport, {}},
        {"a folders file", documentOf({one}), Failure::notAnExport, {}},
        {"a newer version", container(2, documentOf({one}), {{"a.png", png(Qt::red)}}), Failure::newerVersion, {}},
        {"cut after the header", good.left(12), Failure::damaged, {}},
        {"cut in the folders", good.left(40), Failure::damaged, {}},
        {"cut in the last icon", good.chopped(1), Failure::damaged, {}},
        {"a byte after the end", good + "x", Failure::damaged, {}},
        {"a bad folders document", container(1, "[{\"id\": 1}]", {}), Failure::damaged, {}},
        {"10,000 folders", container(1, documentOf(many), {}), Failure::tooManyFolders, {}},
        {"two folders with one id",
         container(1, documentOf({one, twin}), {{"a.png", png(Qt::red)}}),
         Failure::duplicateFolder,
         {}},
        {"an icon that leaves the icon directory",
         container(1, documentOf({folderWith(QStringLiteral("甲"), {QStringLiteral("../a.png")})}),
                   {{"../a.png", png(Qt::red)}}),
         Failure::unsafeIconName,
         {}},
        {"an icon twice",
         container(1, documentOf({one}), {{"a.png", png(Qt::red)}, {"a.png", png(Qt::red)}}),
         Failure::duplicateIcon,
         {}},
        {"an icon named and missing", container(1, documentOf({one}), {}), Failure::damaged, {}},
        {"an icon there and unnamed",
         container(1, documentOf({one}), {{"a.png", png(Qt::red)}, {"b.png", png(Qt::red)}}),
         Failure::damaged,
         {}},
        {"an icon of more than 1 MiB",
         container(1, documentOf({one}), {{"a.png", QByteArray(FolderExportFile::maximumIconSize + 1, 'x')}}),
         Failure::iconTooLarge,
         {}},
        {"an icon of 120 megapixels",
         container(1, documentOf({one}), {{"a.png", oneBitPalettePng({12000, 10000}, Qt::red)}}), std::nullopt,
         FolderExportFile::message(Failure::iconTooLarge)},
        {"an icon that is no picture", container(1, documentOf({one}), {{"a.png", "not a picture"}}), std::nullopt,
         FolderExportFile::message(Failure::damaged)},
    };
    writeFile(iconPath(there, QStringLiteral("kept.png")), png(Qt::green));
    FolderStore target(thereStore);
    ASSERT_TRUE(target.save(folderWith(QStringLiteral("原有"), {QStringLiteral("kept.png")})));
    const QByteArray before = readFileBytes(there + QStringLiteral("/folders.json"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FolderExportFile::Failure why{};
        const auto content = FolderExportFile::decode(row.bytes, now, &why);
        if (row.decodeFailure) {
            EXPECT_FALSE(content);
            EXPECT_EQ(why, *row.decodeFailure);
            EXPECT_FALSE(FolderExportFile::message(why).isEmpty());
            continue;
        }
        ASSERT_TRUE(content);
        EXPECT_EQ(target.importContent(*content), std::optional(row.importMessage));
        EXPECT_EQ(readFileBytes(there + QStringLiteral("/folders.json")), before);
        EXPECT_EQ(QDir(there + QStringLiteral("/Icons")).entryList(QDir::Files),
                  QStringList{QStringLiteral("kept.png")});
        EXPECT_EQ(target.folders().size(), 1);
    }
}

TEST_F(FolderExportFileTest, AFileLargerThanTheBoundIsNotRead)
{
    const QString path = environment.root() + QStringLiteral("/large.quillo");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(FolderExportFile::maximumSize + 1));
    file.close();
    FolderExportFile::Failure why{};
    EXPECT_FALSE(FolderExportFile::read(path, now, &why));
    EXPECT_EQ(why, FolderExportFile::Failure::tooLarge);
    EXPECT_FALSE(FolderExportFile::read(path + QStringLiteral(".missing"), now, &why));
    EXPECT_EQ(why, FolderExportFile::Failure::notReadable);
}
