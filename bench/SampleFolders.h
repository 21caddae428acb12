#pragma once

#include "QuilloModel.h"

#include <QList>

// Folders of 64 slots whose first `configured` slots are in use, in turn an
// app (with an imported icon and its name), a shortcut and a link; the rest
// are empty, as in a grid that is still being filled.
[[nodiscard]] QList<QuilloModel> sampleFolders(int count, int configured);
