#pragma once

#include <QString>

// The widget services' reload request, sent to the running widget host over
// a local socket. When no host runs nothing happens: the host reloads every
// widget when it starts.
class WidgetCenter {
public:
    // Asks every placed widget for a new timeline. Never waits for the host:
    // returns at once whether it listens, reads or not.
    void reloadAllTimelines();

    // Where the host listens: widget-host in the socket directory
    // ($XDG_RUNTIME_DIR/quillo, see SocketDirectory).
    [[nodiscard]] static QString socketPath();
    // The one message of the protocol, a line of its own.
    static constexpr const char* reloadMessage = "reloadAllTimelines\n";
};
