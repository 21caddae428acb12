// The configure-link parser on any text.
#include "LaunchURLBuilder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // fromUtf8 puts replacement characters in place of invalid sequences, so the parser gets a
    // well-formed QString from each input, an empty one too.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)LaunchURLBuilder::parseConfigureURL(text, QStringLiteral("quillo"));
    return 0;
}
