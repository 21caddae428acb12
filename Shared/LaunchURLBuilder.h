#pragma once

#include "Bundle.h"
#include "QuilloModel.h"
#include "SlotConfig.h"
#include "SlotLaunchAction.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// Turns a slot's stored target into something that can be launched, and
// reads the URLs that reach the app. Pure functions; nothing is opened here.
//
// URL texts are parsed with QUrl in strict mode. Accepted: absolute URLs of
// any scheme ("https://example.com/a", "weixin://", "mailto:a@b.c",
// "tel:10086"). Refused: text with no scheme ("weixin", "example.com"), and
// text strict parsing rejects (spaces or other characters that must be
// escaped, "http://a b").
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
// The run-shortcut URL of a shortcut slot, or the parsed link of a url slot.
[[nodiscard]] std::optional<QUrl> url(const SlotConfig& slot);
[[nodiscard]] bool hasAppTarget(const SlotConfig& slot);
// The trimmed text when it is dot-separated non-empty pieces of ASCII
// letters, digits and "-", at least two of them; otherwise nothing.
[[nodiscard]] std::optional<QString> normalizedApplicationIdentifier(const QString& text);
// The bundle identifier of a few bare app URLs ("weixin://"), by equality.
[[nodiscard]] std::optional<QString> applicationIdentifier(const QUrl& url);

// Parses "<scheme>://configure/<folder id>[/<slot index>]" as written: the
// scheme and host are compared exactly, which QUrl (it lower-cases both)
// cannot do, so the text is taken as it arrived.
[[nodiscard]] std::optional<ConfigureTarget> parseConfigureURL(const QString& urlText);
[[nodiscard]] std::optional<ConfigureTarget> parseConfigureURL(const QString& urlText, const QString& scheme);

// Whether some folder has, among its first (largest layout) slots, an
// app-set slot whose URL is this one.
[[nodiscard]] bool isConfiguredTarget(const QUrl& url, const QList<QuilloModel>& folders);

} // namespace LaunchURLBuilder
