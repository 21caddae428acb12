// The App Store client's response decoder on any body.
#include "AppStoreResponseDecoder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)AppStoreResponseDecoder::decode(body);
    return 0;
}
