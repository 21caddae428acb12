#pragma once

#include "Clock.h"
#include "QuilloModel.h"

// The sample folder "演示文件夹" that the gallery and the placeholders show;
// the app never creates it.
namespace DemoFolder {

// A new copy each time (with its own id), its names hidden, made at `now`.
[[nodiscard]] QuilloModel make(const QDateTime& now = Clock::now());

} // namespace DemoFolder
