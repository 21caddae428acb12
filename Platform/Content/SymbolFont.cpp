/*
 * Builds a fontconfig configuration that rejects two compressed font files by path pattern and
 * makes it the process's current one.
 */
#include "SymbolFont.h"

#include <fontconfig/fontconfig.h>

namespace SymbolFont {

void preferUncompressed()
{
    static constexpr char rejected[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><selectfont><rejectfont>
<glob>*/MaterialIcons-Regular.woff</glob><glob>*/MaterialIcons-Regular.woff2</glob>
</rejectfont></selectfont></fontconfig>)";
    FcConfig* config = FcInitLoadConfig();
    if (!config)
        return;
    // The rules must be parsed before the font list is built, since rejection happens during that
    // scan; on failure the current configuration stays.
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(rejected), FcTrue) &&
        FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}

} // namespace SymbolFont
