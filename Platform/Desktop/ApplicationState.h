#pragma once

// Whether the app is in front of the person: its state as the diagnostic
// events record it (active 0, inactive 1, background 2).
enum class ApplicationState { active = 0, inactive = 1, background = 2 };

namespace ApplicationStates {

// From the running QGuiApplication: active when one of its windows has the
// focus, inactive when it has a visible window without it, background
// otherwise (no application object, or no window shown).
[[nodiscard]] ApplicationState current();

} // namespace ApplicationStates
