#pragma once

#include "QuilloModel.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

#include <optional>

// Where and why a folders document failed to decode: the first violation.
struct FolderDecodeError {
    int folderIndex = -1; // 0-based; -1 when the fault is not inside a folder
    std::optional<QString> folderName;
    int slotIndex = -1; // 0-based; -1 when the fault is not inside a slot
    QString key;        // empty when the fault is not about one key
    QString reason;

    // One line for people: "folder 2 ("工作"), slot 5, key "launchKind": …",
    // with folders and slots counted from 1.
    [[nodiscard]] QString describe() const;
};

// The JSON form of folders and the folders document (an array of folders).
namespace FolderJson {

// Spare capacity behind the bytes that lets the decoder read them in place.
inline constexpr qsizetype decoderPadding = 64;

// Decodes and normalises every folder. Absent dates take `now`. Any
// violation fails the whole document and, when asked, says where. Bytes with
// `decoderPadding` of spare capacity are parsed without a copy.
[[nodiscard]] std::optional<QList<QuilloModel>> decodeFolders(const QByteArray& json, const QDateTime& now,
                                                              FolderDecodeError* error = nullptr);

// Pretty-printed UTF-8 with keys sorted. Fails (nothing) for a number that is
// not finite or a date that cannot be written.
[[nodiscard]] std::optional<QByteArray> encodeFolders(const QList<QuilloModel>& folders);

// The same, also handing the text to `sink` in pieces as it is made (so a
// file can be written while the rest is encoded). A false from the sink
// stops the encoding and fails it.
[[nodiscard]] std::optional<QByteArray> encodeFolders(const QList<QuilloModel>& folders,
                                                      const std::function<bool(QByteArrayView)>& sink);

} // namespace FolderJson
