#pragma once

#include "QuilloModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The ".quillo" file that carries folders with their icon PNGs to another
// storage directory. Integers are big-endian:
//   magic     8 bytes  "\x89QUILLO\n"
//   version   u32      1
//   folders   u32 n, then n bytes: a folders document (the folders file's form)
//   icons     u32 count, then count times:
//               u16 n, n bytes UTF-8 name; u32 n, n bytes PNG
// and nothing after the last icon. Each icon named by a slot is there exactly
// once and each icon there is named by a slot.
namespace FolderExportFile {

inline constexpr const char* suffix = "quillo";
inline constexpr const char* mimeType = "application/x-quillo-folders";
inline constexpr quint32 version = 1;
inline constexpr int maximumFolders = 1000;
inline constexpr qsizetype maximumIconSize = qsizetype(1) << 20;
inline constexpr qint64 maximumSize = qint64(256) << 20;

struct Content {
    QList<QuilloModel> folders;
    QHash<QString, QByteArray> icons; // by the name the slots use
};

enum class Failure {
    notReadable,
    notAnExport,
    newerVersion,
    damaged, // truncated, trailing bytes, a bad folders document, an icon named and missing or there and unnamed
    tooLarge,
    tooManyFolders,
    duplicateFolder,
    unsafeIconName,
    duplicateIcon,
    iconTooLarge,
};

// What a person reads about a refused file.
[[nodiscard]] QString message(Failure failure);

[[nodiscard]] std::optional<QByteArray> encode(const Content& content);
// Absent dates in the folders take `now`.
[[nodiscard]] std::optional<Content> decode(const QByteArray& bytes, const QDateTime& now, Failure* failure = nullptr);
// The same for a file, of which no more than maximumSize is read.
[[nodiscard]] std::optional<Content> read(const QString& path, const QDateTime& now, Failure* failure = nullptr);

} // namespace FolderExportFile
