// The export file decoder on any bytes; what decodes must encode and decode
// again to the same folders and icons.
#include "FolderExportFile.h"

#include <QDateTime>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto content = FolderExportFile::decode(bytes, now);
    if (!content)
        return 0;
    const auto encoded = FolderExportFile::encode(*content);
    if (!encoded)
        std::abort();
    const auto again = FolderExportFile::decode(*encoded, now);
    if (!again || again->folders != content->folders || again->icons != content->icons)
        std::abort();
    return 0;
}
