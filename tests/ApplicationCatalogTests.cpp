/*
 * Checks the application catalog from raw JSON bytes up to the data the build ships. Small helpers
 * turn JSON objects into catalog bytes, and the decoding tests hand those bytes straight to the
 * decoder without touching the disk. The bundle fixture goes one layer further: it writes files
 * into a test bundle and loads them back, also through the shared copy that is read once per
 * process. Matching is tested on one hand-made entry against a table of queries. The last test
 * loads the real catalog and holds it to stricter rules than decoding does, such as known
 * categories and at least one alias.
 */
#include "ApplicationCatalog.h"
#include "LaunchURLBuilder.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <thread>
#include <vector>

namespace {

// One element of a catalog file: a valid entry with `fields` replacing or
// adding keys and the keys in `without` left out.
QJsonObject element(const QJsonObject& fields = {}, const QStringList& without = {})
{
    // The base object decodes successfully as it stands, so a test that changes a single key knows
    // that this key caused the outcome.
    QJsonObject object{{QStringLiteral("bundleIdentifier"), QStringLiteral("com.example.app")},
                       {QStringLiteral("name"), QStringLiteral("示例")},
                       {QStringLiteral("category"), QStringLiteral("办公工具")},
                       {QStringLiteral("aliases"), QJsonArray{QStringLiteral("Example"), QStringLiteral("shili")}}};
    // Inserting under an existing key replaces its value, which is how a test swaps a valid field
    // for a bad one.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        object.insert(it.key(), it.value());
    // Removal runs after the inserts, so a key given in both arguments ends up absent.
    for (const QString& key : without)
        object.remove(key);
    return object;
}

QByteArray catalogBytes(const QJsonArray& elements)
{
    return QJsonDocument(elements).toJson();
}

QStringList identifiers(const QList<ApplicationCatalogEntry>& entries)
{
    QStringList result;
    for (const ApplicationCatalogEntry& entry : entries)
        result.append(entry.bundleIdentifier);
    return result;
}

} // namespace

TEST(ApplicationCatalogDecoding, ReadsEveryFieldOfAnEntry)
{
    const QByteArray bytes = R"([{
        "bundleIdentifier": "com.tencent.WeChat", "name": "微信", "category": "社交通讯",
        "aliases": ["WeChat", "weixin"], "storeID": 414478124,
        "storeURL": "https://apps.apple.com/cn/app/id414478124",
        "artworkURL": "https://is1-ssl.mzstatic.com/image/512x512bb.png",
        "iconFile": "wechat.png", "unknown": {"ignored": true}
    }, {
        "bundleIdentifier": "org.example.bare", "name": "Bare", "category": "其他", "aliases": [],
        "storeID": null, "storeURL": null, "artworkURL": null, "iconFile": null
    }])";
    // The entries are filled by position, so these values must follow the member order of
    // ApplicationCatalogEntry. The "unknown" key in the JSON has no counterpart here: extra keys
    // are ignored, not refused.
    const ApplicationCatalogEntry full{QStringLiteral("com.tencent.WeChat"),
                                       QStringLiteral("微信"),
                                       QStringLiteral("社交通讯"),
                                       {QStringLiteral("WeChat"), QStringLiteral("weixin")},
                                       414478124,
                                       QUrl(QStringLiteral("https://apps.apple.com/cn/app/id414478124")),
                                       QUrl(QStringLiteral("https://is1-ssl.mzstatic.com/image/512x512bb.png")),
                                       QStringLiteral("wechat.png")};
    // The four optional fields are null in the JSON and must decode to nullopt. Null is not
    // accepted everywhere, though: null aliases make decoding fail in the bad-element test.
    const ApplicationCatalogEntry bare{QStringLiteral("org.example.bare"),
                                       QStringLiteral("Bare"),
                                       QStringLiteral("其他"),
                                       {},
                                       std::nullopt,
                                       std::nullopt,
                                       std::nullopt,
                                       std::nullopt};
    EXPECT_EQ(ApplicationCatalog::decode(bytes), (QList<ApplicationCatalogEntry>{full, bare}));
}

TEST(ApplicationCatalogDecoding, StoreIdentifierKeepsAllSixtyFourBits)
{
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Had the value
    // passed through a double on the way, it would come back as 9007199254740992.
    const auto entries = ApplicationCatalog::decode(
        catalogBytes({element({{QStringLiteral("storeID"), QJsonValue(qint64(9007199254740993))}})}));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().storeID, qint64(9007199254740993));
}

TEST(ApplicationCatalogDecoding, OneBadElementEmptiesTheWholeCatalog)
{
    struct Case {
        const char* what;
        QJsonValue bad;
    };
    // Each row breaks one thing: a required key is missing or has the wrong type, an optional one
    // is present but unusable, or the element is no object at all. For the store id, 1.5 is not
    // whole and 1e19 lies above the signed 64-bit limit of about 9.22e18, so neither may be
    // rounded or clipped into range.
    const Case cases[] = {
        {"no aliases", element({}, {QStringLiteral("aliases")})},
        {"no bundle identifier", element({}, {QStringLiteral("bundleIdentifier")})},
        {"no name", element({}, {QStringLiteral("name")})},
        {"no category", element({}, {QStringLiteral("category")})},
        {"null aliases", element({{QStringLiteral("aliases"), QJsonValue::Null}})},
        {"aliases not an array", element({{QStringLiteral("aliases"), QStringLiteral("weixin")}})},
        {"an alias not a string", element({{QStringLiteral("aliases"), QJsonArray{QStringLiteral("a"), 1}}})},
        {"name a number", element({{QStringLiteral("name"), 7}})},
        {"identifier a number", element({{QStringLiteral("bundleIdentifier"), 7}})},
        {"store id a string", element({{QStringLiteral("storeID"), QStringLiteral("414478124")}})},
        {"store id a fraction", element({{QStringLiteral("storeID"), 1.5}})},
        {"store id beyond 64 bits", element({{QStringLiteral("storeID"), 1e19}})},
        {"store URL not a URL", element({{QStringLiteral("storeURL"), QStringLiteral("http://a b")}})},
        {"store URL empty", element({{QStringLiteral("storeURL"), QStringLiteral("")}})},
        {"artwork URL a number", element({{QStringLiteral("artworkURL"), 3}})},
        {"icon file a number", element({{QStringLiteral("iconFile"), 3}})},
        {"element a string", QStringLiteral("com.example.app")},
        {"element null", QJsonValue::Null},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad element sits between two good ones. Stopping at the error would leave one entry
        // and skipping it would leave two, so an empty result proves that the whole file was
        // rejected.
        const QByteArray bytes =
            catalogBytes({element({{QStringLiteral("bundleIdentifier"), QStringLiteral("a.b")}}), c.bad,
                          element({{QStringLiteral("bundleIdentifier"), QStringLiteral("c.d")}})});
        EXPECT_TRUE(ApplicationCatalog::decode(bytes).isEmpty());
    }
}

TEST(ApplicationCatalogDecoding, AnythingButAJSONArrayIsAnEmptyCatalog)
{
    // The first three inputs are not complete JSON. The fourth parses and carries the four
    // required keys, so it is refused for being an object where an array is expected.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("not json"), QByteArray("[{\"name\": "),
                                    QByteArray(R"({"bundleIdentifier": "a.b", "name": "", "category": "",
                                                  "aliases": []})")}) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_TRUE(ApplicationCatalog::decode(bytes).isEmpty());
    }
}

TEST(ApplicationCatalogDecoding, KeepsAcceptableIdentifiersAsWrittenInFileOrder)
{
    // An identifier that is a string but not acceptable costs just its own entry, unlike the
    // malformed elements above, which empty the catalog. Of these ten, four survive. Double dots,
    // a missing dot, an underscore and non-ASCII letters are refused, while whitespace around an
    // otherwise good identifier is tolerated.
    const QStringList written{
        QStringLiteral("org.one.app"),   QStringLiteral(" com.spaced.app "), QStringLiteral("com..double"),
        QStringLiteral("nodot"),         QStringLiteral("com.under_score"),  QStringLiteral("com.微信"),
        QStringLiteral("com.caf\u00e9"), QStringLiteral("\tcom.tabbed\n"),   QStringLiteral(""),
        QStringLiteral("org.two.app"),
    };
    QJsonArray elements;
    for (const QString& identifier : written)
        elements.append(element({{QStringLiteral("bundleIdentifier"), identifier}}));

    // The surviving identifiers still have their spaces, tab and newline: decoding judges them
    // without rewriting them. Code that compares identifiers has to normalise them itself.
    EXPECT_EQ(identifiers(ApplicationCatalog::decode(catalogBytes(elements))),
              (QStringList{QStringLiteral("org.one.app"), QStringLiteral(" com.spaced.app "),
                           QStringLiteral("\tcom.tabbed\n"), QStringLiteral("org.two.app")}));
}

TEST(ApplicationCatalogCategories, AreTheFivePickerHeadingsInOrder)
{
    // The order matters because the picker shows its sections in it. Decoding does not check
    // against this list: an entry with the category "其他" is read without complaint in the first
    // test.
    EXPECT_EQ(ApplicationCatalog::categories(),
              (QStringList{QStringLiteral("社交通讯"), QStringLiteral("音乐视频"), QStringLiteral("购物生活"),
                           QStringLiteral("交通出行"), QStringLiteral("办公工具")}));
}

class ApplicationCatalogBundle : public WithTestEnvironment {
protected:
    QString resource(const QString& relative) const
    {
        // Built on the environment's bundle path, the same one the tests pass to Bundle, so files
        // written here are the ones load finds.
        return environment.bundlePath() + QStringLiteral("/AppCatalog/") + relative;
    }

    // Fills in just the identifier and the icon name, which is enough for tests that ask for
    // nothing but the icon URL.
    static ApplicationCatalogEntry withIcon(std::optional<QString> iconFile)
    {
        ApplicationCatalogEntry entry;
        entry.bundleIdentifier = QStringLiteral("com.example.app");
        entry.iconFile = std::move(iconFile);
        return entry;
    }
};

TEST_F(ApplicationCatalogBundle, LoadsTheBundlesCatalogFile)
{
    // A bundle without a catalog file yields an empty list, not an error. The second load below
    // uses the same path and sees the new file, so load keeps no result between calls.
    EXPECT_TRUE(ApplicationCatalog::load(Bundle(environment.bundlePath())).isEmpty());

    writeFile(resource(QStringLiteral("catalog.json")), catalogBytes({element()}));
    EXPECT_EQ(identifiers(ApplicationCatalog::load(Bundle(environment.bundlePath()))),
              QStringList{QStringLiteral("com.example.app")});
}

TEST_F(ApplicationCatalogBundle, IconIsAPlainFileNameInTheIconDirectory)
{
    // These files really exist, so the refusals below that name one of them come from the form of
    // the name and not from a failed lookup. "outside.png" lies one level above the icon
    // directory, where "../outside.png" would lead.
    for (const char* file : {"Icons/icon.png", "Icons/sub/inner.png", "Icons/..hidden.png", "outside.png"})
        writeFile(resource(QString::fromUtf8(file)), "png");

    // bundledIconURL takes no bundle argument and looks in the main bundle, so this works because
    // the test environment's bundle takes that place.
    const auto url = withIcon(QStringLiteral("icon.png")).bundledIconURL();
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(*url, QUrl::fromLocalFile(resource(QStringLiteral("Icons/icon.png"))));

    struct Case {
        std::optional<QString> iconFile;
    };
    // A name must be a single path component of an existing file. "..hidden.png" is refused
    // although it lies in the icon directory, so a leading pair of dots is enough to rule a name
    // out.
    const Case refused[] = {
        {std::nullopt},
        {QStringLiteral("missing.png")},
        {QStringLiteral("")},
        {QStringLiteral("sub/inner.png")},
        {QStringLiteral("../outside.png")},
        {QStringLiteral("..hidden.png")},
        {QStringLiteral("/etc/hostname")},
        {QStringLiteral("sub")}, // a directory, not an image file
    };
    writeFile(resource(QStringLiteral("Icons/sub/.keep")), "");
    for (const Case& c : refused) {
        // The placeholder keeps an absent name apart from an empty one in the failure output.
        SCOPED_TRACE(c.iconFile.value_or(QStringLiteral("(absent)")).toStdString());
        EXPECT_EQ(withIcon(c.iconFile).bundledIconURL(), std::nullopt);
    }
}

TEST_F(ApplicationCatalogBundle, BundledLoadsOnceForAllThreadsAndIsNeverReloaded)
{
    // The file has to be in place before the first call of bundled() in this process, because the
    // list loaded by that call is the one later calls return.
    writeFile(resource(QStringLiteral("catalog.json")),
              catalogBytes({element(), element({{QStringLiteral("bundleIdentifier"), QStringLiteral("org.other")}})}));

    // The vector gets its full size before any thread starts. The threads hold references to its
    // elements, which growing the vector would invalidate, and since each thread writes a slot of
    // its own, no lock is needed.
    std::vector<const QList<ApplicationCatalogEntry>*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &ApplicationCatalog::bundled(); });
    // Joining comes before any slot is read; without it the checks below would race with the
    // writes.
    for (auto& thread : threads)
        thread.join();
    // This compares addresses, not contents: eight equal lists loaded separately would fail here.
    for (const auto* catalog : seen)
        EXPECT_EQ(catalog, seen.front());
    EXPECT_EQ(identifiers(*seen.front()),
              (QStringList{QStringLiteral("com.example.app"), QStringLiteral("org.other")}));

    // The file now holds an empty array, so a reload would give 0 entries. The size stays at 2
    // because the first list is kept.
    writeFile(resource(QStringLiteral("catalog.json")), catalogBytes({}));
    EXPECT_EQ(ApplicationCatalog::bundled().size(), 2);
}

class ApplicationCatalogMatching : public ::testing::Test {
protected:
    // The fields use different scripts and accents so that a query can be aimed at one of them.
    // The word "roaster" occurs in the identifier alone, for example, and "购物" in the category
    // alone.
    const ApplicationCatalogEntry entry{
        QStringLiteral("org.example.Roaster"),
        QStringLiteral("Café Zürich"),
        QStringLiteral("购物生活"),
        {QStringLiteral("Coffee Shop"), QStringLiteral("kafei"), QStringLiteral("Кофейня"),
         QStringLiteral("\uff25\uff53\uff50\uff52\uff45\uff53\uff53\uff4f")}, // full-width "Espresso"
        std::nullopt,
        std::nullopt,
        std::nullopt,
        std::nullopt};
};

// A query is split at whitespace and each token must be found in some field, not necessarily the
// same one. "kafei coffee" matches through two different aliases, while "kafei tea" fails on its
// second token. A query without tokens matches, which lets an empty search box show everything.
TEST_F(ApplicationCatalogMatching, EveryTokenIsContainedIgnoringCaseAndDiacritics)
{
    struct Case {
        QString query;
        bool expected;
    };
    // Folding turns the spacing accent U+00B4 into a space and a combining mark. "coffee´shop"
    // therefore finds the alias "Coffee Shop", but "zürich´购物" must not match: it would if the
    // fields were searched as one text joined by spaces, since the name ends in "Zürich" and the
    // category begins with "购物".
    const Case cases[] = {
        {u""_qs, true},
        {u"   "_qs, true},
        {u"\u3000\t\n"_qs, true},
        {u"cafe"_qs, true},
        {u"CAFÉ"_qs, true},
        {u"ZURICH"_qs, true},
        {u"zu\u0308rich"_qs, true},             // decomposed in the query, composed in the name
        {u"\uff23\uff41\uff46\uff45"_qs, true}, // full-width letters
        {u"kafei coffee"_qs, true},             // name and alias, any order
        {u"coffee café"_qs, true},
        {u"shop SHOP"_qs, true},
        {u"kafei tea"_qs, false},
        {u"tea kafei"_qs, false},
        {u"roaster"_qs, true}, // only in the bundle identifier
        {u"org.example"_qs, true},
        {u"购物"_qs, true},
        {u"生活 kafei"_qs, true},
        {u"cafe\u3000kafei"_qs, true}, // ideographic space from a Chinese input method
        {u"cafe\u00a0kafei"_qs, true},
        {u"cafe\u2003\u2003kafei"_qs, true},
        {u"cafe\u3000tea"_qs, false},
        {u"zürich购物"_qs, false}, // would need the space joining two fields
        // Spacing accents fold to a space and a mark: never a way across fields.
        {u"zürich\u00b4购物"_qs, false},
        {u"zürich\u00a8购物"_qs, false},
        {u"\u00b4购物"_qs, false},
        {u"coffee\u00b4shop"_qs, true}, // within one field
        {u"КОФЕ"_qs, true},
        {u"espresso"_qs, true},
        {u"ESPRESSO кофейня"_qs, true},
        {u"kafeiorg"_qs, false},
        {u"caff"_qs, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(entry.matches(c.query), c.expected);
    }
}

// The catalog this build ships, in its own bundle directory.
TEST(ShippedApplicationCatalog, EveryEntryIsValidCategorisedAndHasItsIcon)
{
    // bundledIconURL looks in the main bundle.
    const ShippedBundle mainBundle;
    const Bundle& shipped = mainBundle.bundle();
    const QString path =
        shipped.pathForResource(QStringLiteral("catalog"), QStringLiteral("json"), QStringLiteral("AppCatalog"));
    // The rest of the test depends on this path, so a missing catalog ends it here.
    ASSERT_FALSE(path.isEmpty()) << shipped.path().toStdString();
    // Counts the raw array elements without the catalog's own rules. Entries with unacceptable
    // identifiers disappear silently when loading, and comparing the two counts is what brings
    // that to light.
    const auto written = QJsonDocument::fromJson(readFileBytes(path)).array().size();
    const QList<ApplicationCatalogEntry> catalog = ApplicationCatalog::load(shipped);
    // The lower bound also covers an unreadable file, for which both counts would be 0 and agree.
    EXPECT_GE(catalog.size(), 30);
    EXPECT_EQ(catalog.size(), written) << "entries were dropped";

    QSet<QString> ids;
    QSet<QString> categoriesUsed;
    for (const ApplicationCatalogEntry& entry : catalog) {
        SCOPED_TRACE(entry.bundleIdentifier.toStdString());
        // Loading keeps an identifier as written, so this makes sure the shipped ones are already
        // in normalised form.
        EXPECT_EQ(LaunchURLBuilder::normalizedApplicationIdentifier(entry.bundleIdentifier), entry.bundleIdentifier);
        EXPECT_FALSE(ids.contains(entry.bundleIdentifier)) << "listed twice";
        ids.insert(entry.bundleIdentifier);
        EXPECT_TRUE(ApplicationCatalog::categories().contains(entry.category)) << entry.category.toStdString();
        categoriesUsed.insert(entry.category);
        EXPECT_FALSE(entry.name.trimmed().isEmpty());
        EXPECT_FALSE(entry.aliases.isEmpty());
        const auto icon = entry.bundledIconURL();
        EXPECT_TRUE(icon.has_value());
        // EXPECT_TRUE does not stop the test, so the optional is checked again before it is
        // dereferenced.
        if (icon) {
            // The reader reports an invalid size for a file it cannot read as an image, so a
            // damaged icon fails here as well as one with the wrong dimensions.
            EXPECT_EQ(QImageReader(icon->toLocalFile()).size(), QSize(240, 240));
        }
    }
    // Together with the membership check in the loop, equal counts mean that no heading is left
    // without an entry.
    EXPECT_EQ(categoriesUsed.size(), ApplicationCatalog::categories().size());
}
