#pragma once

#include "ApplicationState.h"
#include "Clock.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The record of the stages the latest widget launch went through, kept in
// the app's documents directory for whoever investigates a failed tap.
namespace LaunchDiagnostics {

inline constexpr const char* fileName = "widget-launch-diagnostic.json";
inline constexpr int maximumEventCount = 8;

// The file's path, or nothing when the app has no documents directory.
[[nodiscard]] std::optional<QString> filePath();

// One event, taken at `now` in `state`: time, build, application state and
// the arguments.
[[nodiscard]] QJsonObject event(const QString& stage, bool startedInBackground, bool usedForegroundFallback,
                                const QDateTime& now = Clock::now(),
                                ApplicationState state = ApplicationStates::current());

// Writes the event with the list of this launch's events (the last 8) into
// the file; "started" begins a new list. Failures are ignored.
void record(const QString& stage, bool startedInBackground, bool usedForegroundFallback,
            const QDateTime& now = Clock::now(), ApplicationState state = ApplicationStates::current());

} // namespace LaunchDiagnostics
