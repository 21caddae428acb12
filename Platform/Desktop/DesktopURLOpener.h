#pragma once

#include "URLOpener.h"

// The desktop's opener: "xdg-open" from the PATH, given an absolute URL as
// its one argument; any other text is refused without starting it.
class DesktopURLOpener final : public URLOpener {
public:
    void open(const QString& url, std::function<void(bool opened)> completion) override;
};
