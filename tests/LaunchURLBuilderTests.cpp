/*
 * Checks how the launch settings of a slot become a URL or an action, how application identifiers
 * and configure links are read, and whether a URL belongs to a slot that can be seen. The tests
 * are mostly tables: helpers build a slot or a folder from a row, one call resolves it, and a
 * trace names the row that failed. Accepted URLs are compared as text, since they have to come out
 * as typed apart from white space at the ends. The configure tests alone use the test environment,
 * because their scheme is read from the bundle's info dictionary.
 */
#include "LaunchURLBuilder.h"
#include "TestEnvironment.h"

#include <QUrlQuery>

#include <optional>

using LaunchURLBuilder::ConfigureTarget;

namespace {

// Defined before folderID, which is parsed from it during static initialisation; the order within
// the file is the order of construction.
const QString folderText = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QUuid folderID = QUuid::fromString(folderText);

SlotConfig slotWith(SlotLaunchKind kind, const QString& value, SlotLaunchSource source = SlotLaunchSource::app)
{
    // Starts from a blank slot, so a row differs from an unset one in just these three fields.
    SlotConfig slot = SlotConfig::blank();
    slot.launchKind = kind;
    slot.launchValue = value;
    slot.launchSource = source;
    return slot;
}

QString urlText(const std::optional<QString>& url)
{
    return url.value_or(QStringLiteral("(none)"));
}

std::string describe(const SlotLaunchAction& action)
{
    switch (action.kind) {
    case SlotLaunchAction::openApplication:
        return "openApplication(" + action.bundleIdentifier.toStdString() + ")";
    case SlotLaunchAction::openURL:
        return "openURL(" + action.url.toStdString() + ")";
    case SlotLaunchAction::systemShortcut:
        return "systemShortcut";
    case SlotLaunchAction::unconfigured:
        break;
    }
    return "unconfigured";
}

SlotLaunchAction link(const char* text)
{
    return SlotLaunchAction::link(QString::fromUtf8(text));
}

} // namespace

TEST(LaunchURLBuilderURL, BuildsTheURLOfEachKind)
{
    struct Case {
        SlotLaunchKind kind;
        QString value;
        QString expected;
    };
    // White space at the ends goes first, ideographic spaces included. A shortcut name is then
    // percent-encoded as UTF-8, so 微 becomes %E5%BE%AE, while a URL stays as typed: /wiki/微信 is
    // not escaped and %41 is not decoded. The rest must still be well formed. A scheme starts with
    // a letter and has no underscore, a percent sign needs two hex digits, a port is made of
    // digits, and a second "#" or a second "@" before the path is refused. The last rows show that
    // the kind decides: a sound URL under another kind gives nothing.
    const Case cases[] = {
        {SlotLaunchKind::shortcut, u"Open App"_qs, u"shortcuts://run-shortcut?name=Open%20App"_qs},
        {SlotLaunchKind::shortcut, u"微信"_qs, u"shortcuts://run-shortcut?name=%E5%BE%AE%E4%BF%A1"_qs},
        {SlotLaunchKind::shortcut, u"  Morning  "_qs, u"shortcuts://run-shortcut?name=Morning"_qs},
        {SlotLaunchKind::shortcut, u"\t晨间\n"_qs, u"shortcuts://run-shortcut?name=%E6%99%A8%E9%97%B4"_qs},
        // Ideographic spaces are typed with Chinese input methods.
        {SlotLaunchKind::shortcut, u"\u3000Morning\u3000"_qs, u"shortcuts://run-shortcut?name=Morning"_qs},
        {SlotLaunchKind::shortcut, u"   "_qs, u"(none)"_qs},
        {SlotLaunchKind::shortcut, u""_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"weixin://"_qs, u"weixin://"_qs},
        {SlotLaunchKind::url, u" weixin://dl/scan\n"_qs, u"weixin://dl/scan"_qs},
        {SlotLaunchKind::url, u"https://example.com/a?b=c#d"_qs, u"https://example.com/a?b=c#d"_qs},
        {SlotLaunchKind::url, u"mailto:a@b.c"_qs, u"mailto:a@b.c"_qs},
        {SlotLaunchKind::url, u"tel:10086"_qs, u"tel:10086"_qs},
        // The text itself: a host is never read as an address or lower-cased.
        {SlotLaunchKind::url, u"tel://10086"_qs, u"tel://10086"_qs},
        {SlotLaunchKind::url, u"sms://10086"_qs, u"sms://10086"_qs},
        {SlotLaunchKind::url, u"myapp://1.2"_qs, u"myapp://1.2"_qs},
        {SlotLaunchKind::url, u"myapp://OpenPage/X"_qs, u"myapp://OpenPage/X"_qs},
        {SlotLaunchKind::url, u"MyApp://Open"_qs, u"MyApp://Open"_qs},
        {SlotLaunchKind::url, u"https://Example.COM/A"_qs, u"https://Example.COM/A"_qs},
        {SlotLaunchKind::url, u"http://127.000.0.1:8080/"_qs, u"http://127.000.0.1:8080/"_qs},
        // Any character a registered name allows.
        {SlotLaunchKind::url, u"tel://+86-10086"_qs, u"tel://+86-10086"_qs},
        {SlotLaunchKind::url, u"myapp://a!b"_qs, u"myapp://a!b"_qs},
        {SlotLaunchKind::url, u"myapp://a_b~c$d&e'f(g)h*i,j;k=l/"_qs, u"myapp://a_b~c$d&e'f(g)h*i,j;k=l/"_qs},
        {SlotLaunchKind::url, u"myapp://%E5%BE%AE/%41"_qs, u"myapp://%E5%BE%AE/%41"_qs},
        {SlotLaunchKind::url, u"myapp://user:pw@host:99/p?q=/?#f/?"_qs, u"myapp://user:pw@host:99/p?q=/?#f/?"_qs},
        {SlotLaunchKind::url, u"http://[::1]:8080/"_qs, u"http://[::1]:8080/"_qs},
        {SlotLaunchKind::url, u"https://zh.wikipedia.org/wiki/微信"_qs, u"https://zh.wikipedia.org/wiki/微信"_qs},
        {SlotLaunchKind::url, u"weixin:///"_qs, u"weixin:///"_qs},
        {SlotLaunchKind::url, u"x-app+v1.2:open"_qs, u"x-app+v1.2:open"_qs},
        {SlotLaunchKind::url, u"1app://open"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"://open"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"my_app://open"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"myapp://a b"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"myapp://a%2"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"myapp://a%zz"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"myapp://a<b>"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"myapp://a\\b"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"myapp://a#b#c"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"myapp://a@b@c"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"myapp://host:8x"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"myapp://[::1"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"myapp://a　b"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"myapp://a\u0001b"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"weixin"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"example.com/a"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"https://example.com/a b"_qs, u"(none)"_qs},
        {SlotLaunchKind::url, u"  "_qs, u"(none)"_qs},
        {SlotLaunchKind::none, u"weixin://"_qs, u"(none)"_qs},
        {SlotLaunchKind::application, u"weixin://"_qs, u"(none)"_qs},
        {SlotLaunchKind::application, u"com.tencent.xin"_qs, u"(none)"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(urlText(LaunchURLBuilder::url(slotWith(c.kind, c.value))), c.expected);
    }
}

// The Shortcuts app looks the shortcut up by the decoded value, so every
// character that means something in a query must come back as itself.
TEST(LaunchURLBuilderURL, ShortcutNameDecodesToExactlyItself)
{
    // Several names would go wrong in their own way if left unescaped: "%20" would come back as a
    // space, "a=b&c=d" would make a second query item, and "#1 早安" would be cut off as a fragment.
    const QString names[] = {u"100%"_qs,    u"%20"_qs,     u"A+B"_qs,         u"Tom & Jerry"_qs,
                             u"a=b&c=d"_qs, u"#1 早安"_qs, u"what?/where"_qs, u"emoji 😀"_qs};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto text = LaunchURLBuilder::url(slotWith(SlotLaunchKind::shortcut, name));
        ASSERT_TRUE(text.has_value());
        // Strict mode does no repairs, so the text has to be a valid URL as it stands; the
        // tolerant default could hide a stray percent sign.
        const auto url = std::optional<QUrl>(QUrl(*text, QUrl::StrictMode));
        EXPECT_TRUE(url->isValid());
        EXPECT_EQ(url->fragment(), QString());
        const QUrlQuery query(*url);
        ASSERT_EQ(query.queryItems().size(), 1);
        EXPECT_EQ(query.queryItemValue(u"name"_qs, QUrl::FullyDecoded), name);
        // Receivers that read queries as form data take "+" for a space.
        QByteArray raw = url->query(QUrl::FullyEncoded).toLatin1();
        ASSERT_TRUE(raw.startsWith("name="));
        raw = raw.mid(5);
        EXPECT_EQ(QUrl::fromPercentEncoding(raw), name);
        // A bare "+" passes the plain decoding but turns into a space here, so "A+B" has to be
        // written with %2B. This check comes last because replace() changes raw itself.
        EXPECT_EQ(QUrl::fromPercentEncoding(raw.replace('+', ' ')), name);
    }
}

TEST(LaunchURLBuilderAction, ResolvesEachSlot)
{
    using K = SlotLaunchKind;
    const auto app = SlotLaunchSource::app;
    const auto system = SlotLaunchSource::system;
    struct Case {
        SlotConfig slot;
        bool supportsSystemShortcuts;
        SlotLaunchAction expected;
    };
    // The source takes precedence: a slot set to the system gives the widget's shortcut, even with
    // an empty value, provided the flag allows it. Without support the same slot falls back to its
    // own kind and value, so com.example.app opens as an application and an empty slot resolves to
    // nothing. A value that fails its kind's check, such as com_example.app or "weixin" as a URL,
    // leaves the slot unconfigured.
    const Case cases[] = {
        {slotWith(K::application, u" com.example.app\n"_qs), false,
         SlotLaunchAction::application(u"com.example.app"_qs)},
        {slotWith(K::application, u"com.example.app"_qs, system), true, SlotLaunchAction::shortcutFromWidget()},
        {slotWith(K::application, u"com.example.app"_qs, system), false,
         SlotLaunchAction::application(u"com.example.app"_qs)},
        {slotWith(K::application, u"com_example.app"_qs), false, SlotLaunchAction::none()},
        {slotWith(K::application, u"weixin://"_qs), true, SlotLaunchAction::none()},
        {slotWith(K::none, u""_qs, system), true, SlotLaunchAction::shortcutFromWidget()},
        {slotWith(K::none, u""_qs, system), false, SlotLaunchAction::none()},
        {slotWith(K::none, u"weixin://"_qs), true, SlotLaunchAction::none()},
        {slotWith(K::url, u""_qs, system), true, SlotLaunchAction::shortcutFromWidget()},
        {slotWith(K::url, u"weixin://"_qs, app), true, link("weixin://")},
        {slotWith(K::url, u" tel://10086 "_qs), false, link("tel://10086")},
        {slotWith(K::url, u"weixin"_qs), false, SlotLaunchAction::none()},
        {slotWith(K::url, u""_qs), false, SlotLaunchAction::none()},
        {slotWith(K::shortcut, u"  Morning  "_qs), false, link("shortcuts://run-shortcut?name=Morning")},
        {slotWith(K::shortcut, u"   "_qs), true, SlotLaunchAction::none()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot.launchValue.toStdString() + " source " + rawValue(c.slot.launchSource).toStdString() +
                     " supports " + (c.supportsSystemShortcuts ? "true" : "false"));
        const SlotLaunchAction action = LaunchURLBuilder::action(c.slot, c.supportsSystemShortcuts);
        EXPECT_EQ(action, c.expected) << describe(action) << " != " << describe(c.expected);
    }
}

TEST(LaunchURLBuilderAction, HasAppTargetIgnoresTheSource)
{
    using K = SlotLaunchKind;
    const auto system = SlotLaunchSource::system;
    struct Case {
        SlotConfig slot;
        bool expected;
    };
    // What counts is whether kind and value alone would give a target. With the system source
    // com.example.app stays a target, although action() may answer with the widget's shortcut, and
    // a slot of kind none still has no target. Values are held to the same rules as when
    // launching: blank text, "example" as an identifier and "weixin" as a URL fail.
    const Case cases[] = {
        {slotWith(K::none, u""_qs, system), false},
        {slotWith(K::none, u"weixin://"_qs), false},
        {slotWith(K::application, u"com.example.app"_qs), true},
        {slotWith(K::application, u"com.example.app"_qs, system), true},
        {slotWith(K::application, u"example"_qs), false},
        {slotWith(K::shortcut, u"Open App"_qs), true},
        {slotWith(K::shortcut, u" \n "_qs), false},
        {slotWith(K::url, u"weixin://"_qs), true},
        {slotWith(K::url, u"weixin"_qs), false},
        {slotWith(K::url, u""_qs), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot.launchValue.toStdString());
        EXPECT_EQ(LaunchURLBuilder::hasAppTarget(c.slot), c.expected);
    }
}

TEST(LaunchURLBuilderIdentifier, AcceptsOnlyDottedASCIIIdentifiers)
{
    struct Case {
        QString text;
        std::optional<QString> expected;
    };
    // The text is trimmed, then needs two or more non-empty parts of ASCII letters, digits and
    // hyphens; case is kept. "com" has one part and "com..example" an empty one. The accented and
    // full-width letters are letters to Unicode, so a check by character class instead of by ASCII
    // range would let them in.
    const Case cases[] = {
        {u"com.example.app"_qs, u"com.example.app"_qs},
        {u" com.example.app\n"_qs, u"com.example.app"_qs},
        {u"\u3000com.example.app\t"_qs, u"com.example.app"_qs},
        {u"a.b"_qs, u"a.b"_qs},
        {u"Com.Example.App"_qs, u"Com.Example.App"_qs},
        {u"a-b.c1"_qs, u"a-b.c1"_qs},
        {u"com.tencent.xin.widget.extension"_qs, u"com.tencent.xin.widget.extension"_qs},
        {u"com"_qs, std::nullopt},
        {u""_qs, std::nullopt},
        {u"  "_qs, std::nullopt},
        {u"."_qs, std::nullopt},
        {u".com.example"_qs, std::nullopt},
        {u"com.example."_qs, std::nullopt},
        {u"com..example"_qs, std::nullopt},
        {u"com_example.app"_qs, std::nullopt},
        {u"com.example app"_qs, std::nullopt},
        {u"com.微信"_qs, std::nullopt},
        {u"com.caf\u00e9"_qs, std::nullopt},
        {u"ｃom.example"_qs, std::nullopt}, // full-width letter
        {u"com.example/app"_qs, std::nullopt},
        {u"weixin://"_qs, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(LaunchURLBuilder::normalizedApplicationIdentifier(c.text), c.expected);
    }
}

TEST(LaunchURLBuilderIdentifier, MapsOnlyTheBareKnownURLs)
{
    struct Case {
        const char* url;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"weixin://", u"com.tencent.xin"_qs},
        {"WeiXin://", u"com.tencent.xin"_qs},
        {"alipays://", u"com.alipay.iphoneclient"_qs},
        {"ALIPAYS://", u"com.alipay.iphoneclient"_qs},
        {"mqq://", u"com.tencent.mqq"_qs},
        {"tel://", std::nullopt},
        {"sms://", std::nullopt},
        {"mailto:", std::nullopt},
        {"mailto:a@b.c", std::nullopt},
        {"weixin://dl/scan", std::nullopt},
        {"weixin:", std::nullopt},
        {"weixin:///", std::nullopt},
        {"mqq://im", std::nullopt},
        {"https://weixin.qq.com", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(LaunchURLBuilder::applicationIdentifier(QString::fromUtf8(c.url)), c.expected);
    }
}

class ConfigureURLTest : public WithTestEnvironment {};

TEST_F(ConfigureURLTest, ParsesFolderAndSlot)
{
    const ConfigureTarget folderOnly{folderID, std::nullopt};
    const auto at = [](int index) { return ConfigureTarget{folderID, index}; };
    // The folder ID is accepted in either case, but must have its hyphens and no braces, although
    // QUuid::fromString() itself would take the braces. Scheme and host are compared exactly, so
    // "Quillo" and "Configure" fail.
    const QString base = u"quillo://configure/"_qs + folderText;
    struct Case {
        QString url;
        std::optional<ConfigureTarget> expected;
    };
    // The slot is read as a whole decimal number with an optional single sign and must lie from 0
    // to 63: "+5" gives 5, "-0" gives 0 and "007" gives 7, but "+-3", "3.0" and the full-width
    // digit are refused. Twenty nines exceed even 64 bits and must fail rather than wrap round
    // into the range. One slash at the end is tolerated, and a query or fragment is ignored, so
    // "?slot=9" selects no slot. A slot that is present but bad rejects the link; it does not fall
    // back to the folder.
    const Case cases[] = {
        {base, folderOnly},
        {u"quillo://configure/"_qs + folderText.toLower(), folderOnly},
        {base + u"/"_qs, folderOnly},
        {base + u"/3"_qs, at(3)},
        {base + u"/3/"_qs, at(3)},
        {base + u"/0"_qs, at(0)},
        {base + u"/63"_qs, at(63)},
        {base + u"/+5"_qs, at(5)},
        {base + u"/-0"_qs, at(0)},
        {base + u"/007"_qs, at(7)},
        {base + u"/3?from=widget#top"_qs, at(3)},
        {base + u"?slot=9"_qs, folderOnly},
        {base + u"/64"_qs, std::nullopt},
        {base + u"/-1"_qs, std::nullopt},
        {base + u"/abc"_qs, std::nullopt},
        {base + u"/3a"_qs, std::nullopt},
        {base + u"/3.0"_qs, std::nullopt},
        {base + u"/+"_qs, std::nullopt},
        {base + u"/-"_qs, std::nullopt},
        {base + u"/+-3"_qs, std::nullopt},
        {base + u"/99999999999999999999"_qs, std::nullopt},
        {base + u"/%EF%BC%93"_qs, std::nullopt}, // full-width digit three
        {base + u"/3/4"_qs, std::nullopt},
        {base + u"/x/"_qs, std::nullopt},
        {u"quillo://configure"_qs, std::nullopt},
        {u"quillo://configure/"_qs, std::nullopt},
        {u"quillo://configure/not-a-uuid/3"_qs, std::nullopt},
        {u"quillo://configure/{"_qs + folderText + u"}"_qs, std::nullopt},
        {u"quillo://configure/"_qs + QString(folderText).remove(u'-'), std::nullopt},
        {u"Quillo://configure/"_qs + folderText, std::nullopt},
        {u"QUILLO://configure/"_qs + folderText, std::nullopt},
        {u"quillo://Configure/"_qs + folderText, std::nullopt},
        {u"quillo://configured/"_qs + folderText, std::nullopt},
        {u"quillo:///configure/"_qs + folderText, std::nullopt},
        {u"quillo:configure/"_qs + folderText, std::nullopt},
        {u"quillox://configure/"_qs + folderText, std::nullopt},
        {u"https://configure/"_qs + folderText, std::nullopt},
        // Only the host, as written: no user information, no port.
        {u"quillo://evil@configure/"_qs + folderText + u"/3"_qs, std::nullopt},
        {u"quillo://@configure/"_qs + folderText, std::nullopt},
        {u"quillo://configure@configure/"_qs + folderText, std::nullopt},
        {u"quillo://configure:80/"_qs + folderText, std::nullopt},
        {u"quillo://configure:/"_qs + folderText, std::nullopt},
        // An escaped "/" is no separator.
        {base + u"%2F3"_qs, std::nullopt},
        {base + u"%2f3"_qs, std::nullopt},
        {u"quillo://configure%2F"_qs + folderText, std::nullopt},
        {u"quillo://configure/%2F"_qs + folderText, std::nullopt},
        {base + u"/3%2F"_qs, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(LaunchURLBuilder::parseConfigureURL(c.url), c.expected);
    }
}

TEST_F(ConfigureURLTest, SchemeComesFromTheInfoDictionary)
{
    struct Case {
        QVariant value; // invalid: key absent
        QString expected;
    };
    // A non-empty string is used with its case kept; the other values give the default. The number
    // and the one-entry list matter because QVariant would convert both to strings, "5" and
    // "quilloapp", so the type has to be checked before converting.
    const Case cases[] = {
        {QVariant(), u"quillo"_qs},
        {u"quilloapp"_qs, u"quilloapp"_qs},
        {u"Quillo"_qs, u"Quillo"_qs},
        {u""_qs, u"quillo"_qs},
        {5, u"quillo"_qs},
        {QStringList{u"quilloapp"_qs}, u"quillo"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.isValid() ? c.value.metaType().name() : "absent");
        QVariantMap info = TestEnvironment::standardInfo();
        if (c.value.isValid())
            info.insert(u"QuilloConfigureScheme"_qs, c.value);
        environment.writeInfo(info);
        // The bundle is passed in, which reads its dictionary anew for each row; the form without
        // an argument keeps its first answer for the whole process.
        EXPECT_EQ(LaunchURLBuilder::configureScheme(Bundle::main()), c.expected);
    }
}

TEST_F(ConfigureURLTest, OnlyTheConfiguredSchemeParses)
{
    const QString path = u"://configure/"_qs + folderText + u"/2"_qs;
    const ConfigureTarget expected{folderID, 2};
    struct Case {
        QString scheme;
        QString url;
        bool parses;
    };
    // The comparison is exact in both directions: a capital in the link fails against a lower-case
    // scheme, and the lower-case link fails against a scheme with a capital.
    const Case cases[] = {
        {u"quilloapp"_qs, u"quilloapp"_qs + path, true},  {u"quilloapp"_qs, u"quillo"_qs + path, false},
        {u"quilloapp"_qs, u"QuilloApp"_qs + path, false}, {u"Quillo"_qs, u"Quillo"_qs + path, true},
        {u"Quillo"_qs, u"quillo"_qs + path, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.scheme + u" "_qs + c.url).toStdString());
        // With the scheme given, the answer kept by the process is bypassed, so several schemes
        // can be tried in one run.
        EXPECT_EQ(LaunchURLBuilder::parseConfigureURL(c.url, c.scheme),
                  c.parses ? std::optional(expected) : std::nullopt);
    }
}

TEST_F(ConfigureURLTest, SchemeIsReadOncePerProcess)
{
    // The first call settles the scheme. It has to come before the dictionary is rewritten, or the
    // new value would be the one that is kept.
    ASSERT_EQ(LaunchURLBuilder::configureScheme(), u"quillo"_qs);
    QVariantMap info = TestEnvironment::standardInfo();
    info.insert(u"QuilloConfigureScheme"_qs, u"quilloapp"_qs);
    environment.writeInfo(info);
    EXPECT_EQ(LaunchURLBuilder::configureScheme(), u"quillo"_qs);
    // Parsing without a scheme follows the kept value as well, not the rewritten dictionary.
    EXPECT_TRUE(LaunchURLBuilder::parseConfigureURL(u"quillo://configure/"_qs + folderText));
}

namespace {

QuilloModel folderWith(qsizetype index, const SlotConfig& slot)
{
    QuilloModel folder = QuilloModel::blank(u"文件夹"_qs);
    // Pads with blank slots until the index exists: index 36 needs at least 37 slots. A folder
    // that is already longer keeps its length.
    while (folder.slots.size() <= index)
        folder.slots.append(SlotConfig::blank());
    folder.slots[index] = slot;
    return folder;
}

QuilloModel withLayouts(QuilloModel folder, FolderLayout small, FolderLayout medium, FolderLayout large)
{
    folder.smallLayout = small;
    folder.mediumLayout = medium;
    folder.largeLayout = large;
    return folder;
}

} // namespace

TEST(LaunchURLBuilderConfiguredTarget, MatchesVisibleAppSetSlots)
{
    using K = SlotLaunchKind;
    using L = FolderLayout;
    const SlotConfig weixin = slotWith(K::url, u"weixin://"_qs);
    QuilloModel shortFolder = folderWith(2, weixin);
    // Cuts off whatever follows index 2, so the matching slot is the last one and the list is
    // shorter than the layout; the search must stop at the end of the list.
    shortFolder.slots.resize(3);
    struct Case {
        const char* name;
        QList<QuilloModel> folders;
        const char* url;
        bool expected;
    };
    const Case cases[] = {
        {"no folders", {}, "weixin://", false},
        {"first slot", {folderWith(0, weixin)}, "weixin://", true},
        {"trimmed value", {folderWith(0, slotWith(K::url, u" weixin://\n"_qs))}, "weixin://", true},
        {"other URL", {folderWith(0, weixin)}, "weixin://dl/scan", false},
        {"shortcut",
         {folderWith(4, slotWith(K::shortcut, u"Open App"_qs))},
         "shortcuts://run-shortcut?name=Open%20App",
         true},
        {"last slot of 6x6", {folderWith(35, weixin)}, "weixin://", true},
        {"beyond 6x6", {folderWith(36, weixin)}, "weixin://", false},
        // The largest layout need not be the large one.
        {"last slot of medium 7x3",
         {withLayouts(folderWith(20, weixin), L::grid3x3, L::grid7x3, L::grid4x2)},
         "weixin://",
         true},
        {"beyond medium 7x3",
         {withLayouts(folderWith(21, weixin), L::grid3x3, L::grid7x3, L::grid4x2)},
         "weixin://",
         false},
        {"set on the home screen",
         {folderWith(0, slotWith(K::url, u"weixin://"_qs, SlotLaunchSource::system))},
         "weixin://",
         false},
        {"application kind", {folderWith(0, slotWith(K::application, u"weixin://"_qs))}, "weixin://", false},
        {"none kind", {folderWith(0, slotWith(K::none, u"weixin://"_qs))}, "weixin://", false},
        {"second folder", {folderWith(0, SlotConfig::blank()), folderWith(7, weixin)}, "weixin://", true},
        {"fewer slots than the layout", {shortFolder}, "weixin://", true},
        // Compared as written, as they are opened.
        {"service number", {folderWith(0, slotWith(K::url, u"tel://10086"_qs))}, "tel://10086", true},
        {"service number read as an address",
         {folderWith(0, slotWith(K::url, u"tel://10086"_qs))},
         "tel://0.0.39.102",
         false},
        {"host in another case",
         {folderWith(0, slotWith(K::url, u"myapp://OpenPage/X"_qs))},
         "myapp://openpage/X",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LaunchURLBuilder::isConfiguredTarget(QString::fromUtf8(c.url), c.folders), c.expected);
    }
}
