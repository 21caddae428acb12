#pragma once

#include "WidgetKit.h"

#include <QByteArray>
#include <QString>

#include <optional>

// `quillo-widget-host --add small|medium|large`: one line to the running
// host's socket ("addWidget small\n"), which places a widget of that size.
namespace AddWidgetRequest {

// The family a command-line name stands for: small, medium or large.
[[nodiscard]] std::optional<WidgetKit::WidgetFamily> familyNamed(const QString& name);

[[nodiscard]] QByteArray message(WidgetKit::WidgetFamily family);
// The family of a message line; nothing when it is not one.
[[nodiscard]] std::optional<WidgetKit::WidgetFamily> family(const QByteArray& line);

// Hands the request to the host listening at `socketPath`, or about to;
// false when none answers in time.
[[nodiscard]] bool send(const QString& socketPath, WidgetKit::WidgetFamily family);

} // namespace AddWidgetRequest
