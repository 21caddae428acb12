// The bundle property-list reader on any file (XML or binary).
#include "PropertyList.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QTemporaryDir directory;
    // One directory and one path serve the whole process; Truncate below drops what a longer
    // earlier input left behind.
    static const QString path = directory.path() + QStringLiteral("/Info.plist");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    // Closing flushes the buffered bytes before the reader opens the path.
    file.close();
    (void)PropertyList::readFile(path);
    return 0;
}
