#include "ApplicationState.h"

#include <QGuiApplication>
#include <QWindow>

#include <algorithm>

namespace ApplicationStates {

ApplicationState current()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ApplicationState::background;
    // A hidden window can keep the focus where the platform reports no change.
    if (const QWindow* focus = QGuiApplication::focusWindow(); focus && focus->isVisible())
        return ApplicationState::active;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const bool shown =
        std::any_of(windows.begin(), windows.end(), [](const QWindow* window) { return window->isVisible(); });
    return shown ? ApplicationState::inactive : ApplicationState::background;
}

} // namespace ApplicationStates
