// The folders decoder on any bytes; what decodes must encode and decode again
// to the same folders.
#include "FolderJson.h"

#include <QDateTime>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    QByteArray bytes;
    bytes.reserve(qsizetype(size) + FolderJson::decoderPadding);
    bytes.append(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto folders = FolderJson::decodeFolders(bytes, now);
    if (!folders)
        return 0;
    const auto encoded = FolderJson::encodeFolders(*folders);
    if (!encoded)
        return 0;
    const auto again = FolderJson::decodeFolders(*encoded, now);
    if (!again || *again != *folders)
        std::abort();
    return 0;
}
