/*
 * Makes blank slots, recognises them and points a slot at an application; isEmpty() tests for the
 * very symbol that blank() sets.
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

void SlotConfig::openApplication(const QString& identifier, const QString& name)
{
    // A target kind other than none already makes isEmpty() false, even when `name` is empty.
    launchKind = SlotLaunchKind::application;
    launchValue = identifier;
    launchSource = SlotLaunchSource::app;
    applicationName = name;
    displayName = name;
    symbolName = QStringLiteral("app.fill");
    iconFileName.reset();
}
