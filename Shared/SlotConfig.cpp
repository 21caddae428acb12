/*
 * Makes new slots that isEmpty accepts: blank sets only the id and the placeholder symbol it tests
 * for.
 */
#include "SlotConfig.h"

SlotConfig SlotConfig::blank()
{
    SlotConfig slot;
    slot.id = QUuid::createUuid();
    slot.symbolName = placeholderSymbol;
    return slot;
}

bool SlotConfig::isEmpty() const
{
    return displayName.isEmpty() && !iconFileName && launchKind == SlotLaunchKind::none &&
           symbolName == placeholderSymbol;
}
