/*
 * Carries a kind of action with the one text that kind needs. The factories fill the matching
 * field and leave the other empty, so comparing all three fields gives equality between actions
 * built the same way.
 */
#pragma once

#include <QString>

// What tapping a slot does.
struct SlotLaunchAction {
    enum Kind { openApplication, openURL, systemShortcut, unconfigured };

    // Set explicitly, because the enum's zero value is openApplication.
    Kind kind = unconfigured;
    QString bundleIdentifier; // openApplication: a normalised identifier
    QString url;              // openURL: the URL text as written

    [[nodiscard]] static SlotLaunchAction application(const QString& identifier)
    {
        return {openApplication, identifier, {}};
    }
    [[nodiscard]] static SlotLaunchAction link(const QString& target) { return {openURL, {}, target}; }
    [[nodiscard]] static SlotLaunchAction shortcutFromWidget() { return {systemShortcut, {}, {}}; }
    [[nodiscard]] static SlotLaunchAction none() { return {}; }

    friend bool operator==(const SlotLaunchAction& a, const SlotLaunchAction& b)
    {
        return a.kind == b.kind && a.bundleIdentifier == b.bundleIdentifier && a.url == b.url;
    }
};
