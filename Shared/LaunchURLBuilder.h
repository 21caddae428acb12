#pragma once

#include "Bundle.h"
#include "QuilloModel.h"
#include "SlotConfig.h"
#include "SlotLaunchAction.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

// Turns a slot's stored target into something that can be launched, and
// reads the URLs that reach the app. Pure functions; nothing is opened here.
//
// A link is kept as the text the person wrote, checked by URLSyntax: QUrl
// would rewrite its host ("tel://10086" as "tel://0.0.39.102", "myapp://A"
// as "myapp://a"). Accepted: absolute URLs of any scheme
// ("https://example.com/a", "weixin://", "mailto:a@b.c", "tel://+86-10086").
// Refused: text with no scheme ("weixin", "example.com"), and characters a
// URL does not allow unescaped ("http://a b").
namespace LaunchURLBuilder {

struct ConfigureTarget {
    QUuid folderID;
    std::optional<int> slotIndex;
    friend bool operator==(const ConfigureTarget&, const ConfigureTarget&) = default;
};

// The configure links' scheme: "QuilloConfigureScheme" when it is a
// non-empty string, else "quillo". Read once per process.
[[nodiscard]] QString configureScheme();
[[nodiscard]] QString configureScheme(const Bundle& bundle);

[[nodiscard]] SlotLaunchAction action(const SlotConfig& slot, bool supportsSystemShortcuts);
// The run-shortcut URL of a shortcut slot, or the trimmed link of a url slot.
[[nodiscard]] std::optional<QString> url(const SlotConfig& slot);
[[nodiscard]] bool hasAppTarget(const SlotConfig& slot);
// The trimmed text when it is dot-separated non-empty pieces of ASCII
// letters, digits and "-", at least two of them; otherwise nothing.
[[nodiscard]] std::optional<QString> normalizedApplicationIdentifier(const QString& text);
// The bundle identifier of a few bare app URLs ("weixin://"), by equality.
[[nodiscard]] std::optional<QString> applicationIdentifier(const QString& url);

// "<scheme>://configure/<folder id>/<slot index>": the app opens the folder's
// editor at that slot.
[[nodiscard]] QString configureURL(const QUuid& folderID, int slotIndex);

// Parses "<scheme>://configure/<folder id>[/<slot index>]" as written: the
// scheme and host are compared exactly, which QUrl (it lower-cases both)
// cannot do, so the text is taken as it arrived.
[[nodiscard]] std::optional<ConfigureTarget> parseConfigureURL(const QString& urlText);
[[nodiscard]] std::optional<ConfigureTarget> parseConfigureURL(const QString& urlText, const QString& scheme);

// The URLs of the app-set slots among each folder's first (largest layout)
// slots, in order: what the folders' widgets can open.
[[nodiscard]] QStringList configuredTargets(const QList<QuilloModel>& folders);
// Whether one of the configured targets is this text, character for character.
[[nodiscard]] bool isConfiguredTarget(const QString& url, const QList<QuilloModel>& folders);

} // namespace LaunchURLBuilder
