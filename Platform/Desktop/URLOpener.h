#pragma once

#include <QString>

#include <functional>

// The desktop's URL opener ("xdg-open"), answered with whether it opened the
// URL. The URL text reaches the opener as one argument, exactly as given,
// never through a shell.
class URLOpener {
public:
    virtual ~URLOpener() = default;

    // Calls `completion` exactly once, later, on the calling thread (which
    // runs an event loop): true when the opener took the URL.
    virtual void open(const QString& url, std::function<void(bool opened)> completion) = 0;
};
