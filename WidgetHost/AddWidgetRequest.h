#pragma once

#include "WidgetKit.h"

#include <QByteArray>
#include <QString>

#include <optional>

// `quillo-widget-host --add small|medium|large`: one line to the running
// host's socket ("addWidget small\n"), which places a widget of that size
// and answers with one line: "added\n", or "refused <reason>\n" when it
// placed none.
namespace AddWidgetRequest {

// The family a command-line name stands for: small, medium or large.
[[nodiscard]] std::optional<WidgetKit::WidgetFamily> familyNamed(const QString& name);

[[nodiscard]] QByteArray message(WidgetKit::WidgetFamily family);
// The family of a message line; nothing when it is not one.
[[nodiscard]] std::optional<WidgetKit::WidgetFamily> family(const QByteArray& line);

// The host's answer line: empty `refusal` when it placed the widget.
[[nodiscard]] QByteArray answer(const QString& refusal);

struct Outcome {
    bool answered = false; // false when no host took the request in time
    QString refusal;       // why none was placed; empty when it was
};
// Hands the request to the host listening at `socketPath`, or about to,
// and waits for its answer.
[[nodiscard]] Outcome send(const QString& socketPath, WidgetKit::WidgetFamily family);

} // namespace AddWidgetRequest
