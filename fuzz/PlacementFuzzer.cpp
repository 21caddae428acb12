// The widget host's placement file on any bytes; what decodes must encode
// and decode again to the same widgets.
#include "PlacementStore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto widgets = PlacementStore::decode(bytes);
    if (!widgets)
        return 0;
    const auto again = PlacementStore::decode(PlacementStore::encode(*widgets));
    if (!again || *again != *widgets)
        std::abort();
    return 0;
}
