#pragma once

#include <QString>

// Why a tap on a slot opened nothing; the person reads the description.
enum class SlotOpenError { requiresApp, invalidPosition, cannotOpen };

[[nodiscard]] QString description(SlotOpenError error);
