#pragma once

#include "QuilloModel.h"
#include "WidgetKit.h"

#include <QPoint>
#include <QProcessEnvironment>
#include <QString>

// What the end-to-end tests need to tap a widget's slot on a desktop and
// see what the tap opened.

// The middle of slot `index` of `folder` as a widget of `family` draws it,
// in the widget's own coordinates; (-1, -1) when it draws no such slot.
[[nodiscard]] QPoint slotCentre(const QuilloModel& folder, WidgetKit::WidgetFamily family, int index);

// A slot named `name` with the star symbol that opens `value` as `kind`.
[[nodiscard]] SlotConfig targetSlot(const QString& name, SlotLaunchKind kind, const QString& value);

// Writes an executable shell script.
void writeScript(const QString& path, const QByteArray& body);

// Puts a URL opener of the test's own first on the PATH of `environment`,
// from `directory`: it appends each link it is asked to open to `log`.
void logOpenedLinks(QProcessEnvironment& environment, const QString& directory, const QString& log);

// Ends the app processes that run with this runtime directory: the host
// starts them detached, outside its session.
void endAppsOf(const QByteArray& runtimeDirectory);
