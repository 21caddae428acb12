/*
 * Turns folders and their icon bytes into one byte string and back. encode writes the fields in
 * the order in which decode takes them, so a change to one side has to be made on the other too.
 * decode walks the bytes once through a Reader and stops at the first thing wrong, giving the
 * reason through failed. read only bounds a file's size before handing its bytes to decode. The
 * caller gets a whole Content or nothing, never a part.
 */
#include "FolderExportFile.h"

#include "FolderJson.h"
#include "IconFileName.h"
#include "SharedStore.h"

#include <QFile>
#include <QSet>
#include <QtEndian>

namespace {

// The hex escape ends at Q, which is no hex digit; a letter from A to F there would become part of
// it. The size 8 leaves out the literal's closing zero.
constexpr QByteArrayView magic("\x89QUILLO\n", 8);

// The bytes taken from the front as they are asked for; any read past the
// end fails, and so does every read after it.
class Reader {
public:
    // Only a view is held: the bytes must outlive the reader and the pieces it hands out.
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    std::optional<QByteArrayView> take(qsizetype size)
    {
        // Compared with what is left, so that no sum can overflow. With 10 bytes and m_at at 8,
        // take(4) fails as 4 > 2. A refused take leaves m_at alone, so callers stop at the first
        // failure.
        if (size < 0 || size > m_bytes.size() - m_at)
            return std::nullopt;
        const QByteArrayView piece = m_bytes.sliced(m_at, size);
        m_at += size;
        return piece;
    }
    template <typename Integer> std::optional<Integer> number()
    {
        const auto piece = take(sizeof(Integer));
        if (!piece)
            return std::nullopt;
        // The piece may lie at any alignment, which qFromBigEndian allows for. Bytes 00 00 01 02
        // read as a quint32 give 258.
        return qFromBigEndian<Integer>(piece->data());
    }
    [[nodiscard]] bool atEnd() const { return m_at == m_bytes.size(); }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// Callers spell out Integer, since it alone fixes how many bytes go to the file.
template <typename Integer> void append(QByteArray& out, Integer value)
{
    char bytes[sizeof(Integer)];
    qToBigEndian(value, bytes);
    out.append(bytes, sizeof(Integer));
}

// Lets decode and read refuse in one statement. `failure` may be null, and it is left unwritten on
// success.
std::optional<FolderExportFile::Content> failed(FolderExportFile::Failure* failure, FolderExportFile::Failure why)
{
    if (failure)
        *failure = why;
    return std::nullopt;
}

// A set, so an icon shared by several slots counts once, as it is carried once.
QSet<QString> namedIcons(const QList<QuilloModel>& folders)
{
    QSet<QString> names;
    for (const QuilloModel& folder : folders)
        for (const SlotConfig& slot : folder.slots)
            if (slot.iconFileName)
                names.insert(*slot.iconFileName);
    return names;
}

bool hasDuplicateFolder(const QList<QuilloModel>& folders)
{
    QSet<QUuid> ids;
    for (const QuilloModel& folder : folders) {
        if (ids.contains(folder.id))
            return true;
        ids.insert(folder.id);
    }
    return false;
}

} // namespace

// The limits in the texts are written out: 256 MB and 1000 repeat maximumSize and maximumFolders
// and must change with them.
QString FolderExportFile::message(Failure failure)
{
    switch (failure) {
    case Failure::notReadable:
        return QStringLiteral("无法读取这个文件。");
    case Failure::notAnExport:
        return QStringLiteral("这不是 Quillo 导出的文件夹文件。");
    case Failure::newerVersion:
        return QStringLiteral("这个文件来自较新版本的 Quillo，请先更新 Quillo。");
    case Failure::damaged:
        return QStringLiteral("文件已损坏或不完整，没有导入任何内容。");
    case Failure::tooLarge:
        return QStringLiteral("文件太大（超过 256 MB），没有导入任何内容。");
    case Failure::tooManyFolders:
        return QStringLiteral("文件中的文件夹太多（最多 1000 个），没有导入任何内容。");
    case Failure::duplicateFolder:
        return QStringLiteral("文件中有重复的文件夹标识，没有导入任何内容。");
    case Failure::unsafeIconName:
        return QStringLiteral("文件中有不安全的图标名称，没有导入任何内容。");
    case Failure::duplicateIcon:
        return QStringLiteral("文件中有重复的图标，没有导入任何内容。");
    case Failure::iconTooLarge:
        return QStringLiteral("文件中有过大的图标，没有导入任何内容。");
    }
    return {};
}

// Refuses what decode would refuse for size, folder count or icon name. It does not compare the
// icons with the names in the slots, nor look for repeated folder ids: the caller must pass
// content that fits together, or decode will turn the result down.
std::optional<QByteArray> FolderExportFile::encode(const Content& content)
{
    const auto document = FolderJson::encodeFolders(content.folders);
    if (!document || content.folders.size() > maximumFolders || document->size() > SharedStore::maximumFileSize)
        return std::nullopt;
    QByteArray out(magic.data(), magic.size());
    append<quint32>(out, version);
    append<quint32>(out, quint32(document->size()));
    out.append(*document);
    append<quint32>(out, quint32(content.icons.size()));
    // QHash has no fixed order, so equal contents can give files whose bytes differ.
    for (auto icon = content.icons.begin(); icon != content.icons.end(); ++icon) {
        const QByteArray name = icon.key().toUtf8();
        // The name bound also keeps the cast below lossless: 65535 is the most a u16 length can
        // state.
        if (!IconFileName::isSafe(icon.key()) || name.size() > 0xffff || icon.value().size() > maximumIconSize)
            return std::nullopt;
        append<quint16>(out, quint16(name.size()));
        out.append(name);
        append<quint32>(out, quint32(icon.value().size()));
        out.append(icon.value());
        // Checked after each icon, so the buffer outgrows the limit by one entry at most.
        if (out.size() > maximumSize)
            return std::nullopt;
    }
    return out;
}

std::optional<FolderExportFile::Content> FolderExportFile::decode(const QByteArray& bytes, const QDateTime& now,
                                                                  Failure* failure)
{
    if (bytes.size() > maximumSize)
        return failed(failure, Failure::tooLarge);
    Reader reader(bytes);
    // Input shorter than the magic gives nullopt, which is unequal too: an empty file is "not an
    // export", not "damaged".
    if (reader.take(magic.size()) != std::optional(magic))
        return failed(failure, Failure::notAnExport);
    const auto fileVersion = reader.number<quint32>();
    if (!fileVersion)
        return failed(failure, Failure::damaged);
    // With version at 1, a file saying 2 asks for an update, while 0 is no export at all.
    if (*fileVersion != version)
        return failed(failure, *fileVersion > version ? Failure::newerVersion : Failure::notAnExport);
    const auto documentSize = reader.number<quint32>();
    // Tested before the bytes are taken, so an oversized document is reported as too large even
    // when the file is cut short.
    if (documentSize && *documentSize > SharedStore::maximumFileSize)
        return failed(failure, Failure::tooLarge);
    // A missing size passes on as a missing document, so one check covers both.
    const auto document = documentSize ? reader.take(qsizetype(*documentSize)) : std::nullopt;
    if (!document)
        return failed(failure, Failure::damaged);
    auto folders = FolderJson::decodeFolders(document->toByteArray(), now);
    if (!folders)
        return failed(failure, Failure::damaged);
    if (folders->size() > maximumFolders)
        return failed(failure, Failure::tooManyFolders);
    if (hasDuplicateFolder(*folders))
        return failed(failure, Failure::duplicateFolder);

    Content content{*std::move(folders), {}};
    const auto count = reader.number<quint32>();
    if (!count)
        return failed(failure, Failure::damaged);
    // Nothing is reserved from the count. Each turn needs at least 6 bytes (u16 and u32), so a
    // count far beyond the real icons ends as damaged when the bytes run out.
    for (quint32 i = 0; i < *count; ++i) {
        const auto nameSize = reader.number<quint16>();
        const auto name = nameSize ? reader.take(*nameSize) : std::nullopt;
        const auto iconSize = name ? reader.number<quint32>() : std::nullopt;
        if (!iconSize)
            return failed(failure, Failure::damaged);
        if (*iconSize > maximumIconSize)
            return failed(failure, Failure::iconTooLarge);
        const auto icon = reader.take(qsizetype(*iconSize));
        if (!icon)
            return failed(failure, Failure::damaged);
        const QString text = QString::fromUtf8(*name);
        // fromUtf8 replaces invalid bytes instead of failing, so the name is encoded again and
        // compared. A lone FF becomes U+FFFD, which encodes as EF BF BD and differs.
        if (!IconFileName::isSafe(text) || text.toUtf8() != *name)
            return failed(failure, Failure::unsafeIconName);
        if (content.icons.contains(text))
            return failed(failure, Failure::duplicateIcon);
        // Copied, so the content does not depend on `bytes` afterwards.
        content.icons.insert(text, icon->toByteArray());
    }
    // Kept in a variable because begin and end must come from the same list; each call of keys()
    // makes a new one.
    const QList<QString> held = content.icons.keys();
    // Set equality catches both directions: slots naming a and b with only a carried, or c carried
    // with no slot naming it.
    if (!reader.atEnd() || namedIcons(content.folders) != QSet<QString>(held.begin(), held.end()))
        return failed(failure, Failure::damaged);
    return content;
}

std::optional<FolderExportFile::Content> FolderExportFile::read(const QString& path, const QDateTime& now,
                                                                Failure* failure)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(failure, Failure::notReadable);
    if (file.size() > maximumSize)
        return failed(failure, Failure::tooLarge);
    // One byte more than allowed is asked for, since the file can grow after its size was read;
    // getting that byte proves it too large.
    const QByteArray bytes = file.read(maximumSize + 1);
    if (bytes.size() > maximumSize)
        return failed(failure, Failure::tooLarge);
    return decode(bytes, now, failure);
}
