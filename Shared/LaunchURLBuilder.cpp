/*
 * Decides what a tap on a slot does, and writes and reads the configure links that lead back to a
 * folder or slot. Launching runs from action() to either normalizedApplicationIdentifier() or
 * url(), and hasAppTarget() and configuredTargets() go through the same two checks, so a rule
 * changed there changes what counts as a target everywhere. Text that fails a check gives nullopt
 * or a none action rather than a repaired value. The one state kept between calls is the cached
 * configure scheme, which configureURL() and the one-argument parseConfigureURL() share.
 */
#include "LaunchURLBuilder.h"

#include "CanonicalUuid.h"
#include "URLSyntax.h"

#include <array>
#include <utility>

namespace {

constexpr int largestSlotIndex = 63;

// Spelled out as ASCII ranges because QChar's letter tests would also accept letters of other
// scripts. The dot passes here since the whole identifier is checked, separators included.
bool isIdentifierCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.';
}

// An optional sign, then one or more ASCII digits; values outside 0...63 fail.
std::optional<int> parseSlotIndex(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // The limit is tested after each digit, so the value never goes above 639 (63 * 10 + 9) and a
    // digit string of any length cannot overflow. "007" gives 7, and "64" fails at its second
    // digit.
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > largestSlotIndex)
            return std::nullopt;
    }
    // "-0" still reads as 0; "-3" is refused.
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

// The authority as written, user information and port included.
QStringView writtenAuthority(QStringView text, qsizetype authorityStart)
{
    qsizetype end = authorityStart;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#')
        ++end;
    return text.mid(authorityStart, end - authorityStart);
}

QString shortcutURL(const QString& name)
{
    // Every byte outside the unreserved set is escaped, so the value decodes
    // to exactly the name ("%" and "+" included), spaces as %20.
    return QStringLiteral("shortcuts://run-shortcut?name=") + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

} // namespace

QString LaunchURLBuilder::configureScheme(const Bundle& bundle)
{
    const QVariant value = bundle.objectForInfoDictionaryKey(QStringLiteral("QuilloConfigureScheme"));
    // The type is tested first because toString() would also turn a number into text and let it
    // pass as a scheme.
    if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
        return value.toString();
    return QStringLiteral("quillo");
}

QString LaunchURLBuilder::configureURL(const QUuid& folderID, int slotIndex)
{
    // QUuid writes lower-case hex, hence the toUpper(). The index is written unchecked, while
    // parseConfigureURL() takes only 0 to 63.
    return QStringLiteral("%1://configure/%2/%3")
        .arg(configureScheme(), folderID.toString(QUuid::WithoutBraces).toUpper())
        .arg(slotIndex);
}

QString LaunchURLBuilder::configureScheme()
{
    static const QString scheme = configureScheme(Bundle::main());
    return scheme;
}

SlotLaunchAction LaunchURLBuilder::action(const SlotConfig& slot, bool supportsSystemShortcuts)
{
    // This comes before the kind is looked at: a system slot ignores its stored launch value here.
    // Without system shortcut support it falls through and is treated by its kind like any other
    // slot.
    if (supportsSystemShortcuts && slot.launchSource == SlotLaunchSource::system)
        return SlotLaunchAction::shortcutFromWidget();
    if (slot.launchKind == SlotLaunchKind::application) {
        const auto identifier = normalizedApplicationIdentifier(slot.launchValue);
        return identifier ? SlotLaunchAction::application(*identifier) : SlotLaunchAction::none();
    }
    const auto target = url(slot);
    return target ? SlotLaunchAction::link(*target) : SlotLaunchAction::none();
}

std::optional<QString> LaunchURLBuilder::url(const SlotConfig& slot)
{
    if (slot.launchKind != SlotLaunchKind::shortcut && slot.launchKind != SlotLaunchKind::url)
        return std::nullopt;
    const QString value = slot.launchValue.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    if (slot.launchKind == SlotLaunchKind::shortcut)
        return shortcutURL(value);
    if (!URLSyntax::isAbsoluteURL(value))
        return std::nullopt;
    return value;
}

bool LaunchURLBuilder::hasAppTarget(const SlotConfig& slot)
{
    if (slot.launchKind == SlotLaunchKind::application)
        return normalizedApplicationIdentifier(slot.launchValue).has_value();
    return url(slot).has_value();
}

std::optional<QString> LaunchURLBuilder::normalizedApplicationIdentifier(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QStringList pieces = trimmed.split(QLatin1Char('.'));
    if (pieces.size() < 2)
        return std::nullopt;
    // split() keeps empty pieces, so "a..b", ".a" and "a." are caught here.
    for (const QString& piece : pieces)
        if (piece.isEmpty())
            return std::nullopt;
    for (const QChar c : trimmed)
        if (!isIdentifierCharacter(c))
            return std::nullopt;
    return trimmed;
}

std::optional<QString> LaunchURLBuilder::applicationIdentifier(const QString& url)
{
    static const std::array<std::pair<const char*, const char*>, 6> knownURLs{{
        {"weixin://", "com.tencent.xin"},
        {"alipays://", "com.alipay.iphoneclient"},
        {"mqq://", "com.tencent.mqq"},
        {"tel://", nullptr},
        {"sms://", nullptr},
        {"mailto:", nullptr},
    }};
    for (const auto& [known, identifier] : knownURLs)
        if (url.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return identifier ? std::optional<QString>(QString::fromLatin1(identifier)) : std::nullopt;
    return std::nullopt;
}

std::optional<LaunchURLBuilder::ConfigureTarget> LaunchURLBuilder::parseConfigureURL(const QString& urlText,
                                                                                     const QString& scheme)
{
    const QString prefix = scheme + QStringLiteral("://");
    if (!urlText.startsWith(prefix, Qt::CaseSensitive) || writtenAuthority(urlText, prefix.size()) != u"configure")
        return std::nullopt;
    const QUrl url(urlText, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // Split as written, so that an escaped "/" (%2F) is part of a segment.
    QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Decoding waits until after the split. The fully encoded path is pure ASCII, so toLatin1()
    // loses nothing.
    for (QString& segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toLatin1());
    if (segments.isEmpty() || segments.size() > 2)
        return std::nullopt;
    const auto folderID = CanonicalUuid::parse(segments[0]);
    if (!folderID)
        return std::nullopt;
    if (segments.size() == 1)
        return ConfigureTarget{*folderID, std::nullopt};
    const auto index = parseSlotIndex(segments[1]);
    if (!index)
        return std::nullopt;
    return ConfigureTarget{*folderID, index};
}

std::optional<LaunchURLBuilder::ConfigureTarget> LaunchURLBuilder::parseConfigureURL(const QString& urlText)
{
    return parseConfigureURL(urlText, configureScheme());
}

QStringList LaunchURLBuilder::configuredTargets(const QList<QuilloModel>& folders)
{
    QStringList targets;
    for (const QuilloModel& folder : folders) {
        // The slot list may be shorter or longer than the layouts need: 4 slots with 9 required
        // visits 4, 12 slots visits 9.
        const qsizetype visible = qMin<qsizetype>(folder.slots.size(), folder.requiredSlotCount());
        for (qsizetype i = 0; i < visible; ++i) {
            const SlotConfig& slot = folder.slots[i];
            if (slot.launchSource != SlotLaunchSource::app)
                continue;
            if (const auto target = url(slot))
                targets.append(*target);
        }
    }
    return targets;
}

bool LaunchURLBuilder::isConfiguredTarget(const QString& target, const QList<QuilloModel>& folders)
{
    // The list is built anew on each call, so the answer follows the folders passed in.
    return configuredTargets(folders).contains(target);
}
