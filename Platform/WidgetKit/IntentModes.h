#pragma once

// Where an intent may run, as its type declares to the system: an intent
// with no mode at all is not performed by the app.
struct IntentModes {
    bool background = false;
    bool foregroundImmediate = false; // the app is brought forward before perform
    bool foregroundDynamic = false;   // may start in the background and continue in the foreground

    [[nodiscard]] bool runsInApp() const { return background || foregroundImmediate || foregroundDynamic; }
    friend bool operator==(const IntentModes&, const IntentModes&) = default;
};
