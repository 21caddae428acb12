#pragma once

#include "FolderEntity.h"
#include "QuilloModel.h"

#include <optional>

class SharedStore;

// The folder a widget's configuration stands for, read afresh from the
// store's folders file: the chosen folder by id (its stored name plays no
// part), or, when none is chosen, the only folder there is.
[[nodiscard]] std::optional<QuilloModel> resolveFolder(SharedStore& store, const std::optional<FolderEntity>& entity);
