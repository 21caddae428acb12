// The App Store client's response decoder on any body.
#include "AppStoreApplicationSearch.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)AppStoreApplicationSearch::decodeResponse(body);
    return 0;
}
