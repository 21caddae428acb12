#pragma once

#include <QString>

// The widget services' reload request, sent to the running widget host over
// a local socket. When no host runs nothing happens: the host reloads every
// widget when it starts.
class WidgetCenter {
public:
    [[nodiscard]] static WidgetCenter& shared();

    // Asks every placed widget for a new timeline. Returns at once when no
    // host listens.
    void reloadAllTimelines();

    // Where the host listens: $XDG_RUNTIME_DIR/quillo/widget-host, or a
    // per-user directory in the temporary directory when that is unset.
    [[nodiscard]] static QString socketPath();
    // The one message of the protocol, a line of its own.
    static constexpr const char* reloadMessage = "reloadAllTimelines\n";
};
