#pragma once

#include "QuilloModel.h"

#include <QList>

// Writes the folders file into the storage directory of the process's bundle
// as the app writes it (the shared encoder, a durable replacement), for the
// tests of what reads it, so that they need not link the app's writer.
[[nodiscard]] bool writeFoldersFile(const QList<QuilloModel>& folders);
