/*
 * Records launch events and reads the resulting JSON file back, checking its exact bytes, the
 * build text, how many events it keeps and how it recovers from a damaged file. Each record() call
 * carries on from the list the previous call left on disk, so the order of calls within a test
 * matters. The file's place and the build text both come from the bundle information, which some
 * tests rewrite before recording.
 */
#include "LaunchDiagnostics.h"
#include "SlotLauncher.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class LaunchDiagnosticsTest : public WithTestEnvironment {
protected:
    [[nodiscard]] static QString path() { return LaunchDiagnostics::filePath().value_or(QString()); }
    // Text that is not JSON, or a missing file, gives an empty object here, so stages() returns an
    // empty list and the comparison fails plainly.
    [[nodiscard]] static QJsonObject written() { return QJsonDocument::fromJson(readFileBytes(path())).object(); }
    // Returns the stages in file order, oldest first.
    [[nodiscard]] static QStringList stages()
    {
        QStringList names;
        for (const QJsonValue& event : written().value(QStringLiteral("events")).toArray())
            names.append(event.toObject().value(QStringLiteral("stage")).toString());
        return names;
    }
};

} // namespace

TEST_F(LaunchDiagnosticsTest, WritesTheLatestEventWithSortedKeysInTheDocumentsDirectory)
{
    EXPECT_EQ(path(),
              environment.root() + QStringLiteral("/XDG_DATA_HOME/quillo/containers/com.tovren.quillo/Documents/"
                                                  "widget-launch-diagnostic.json"));
    // A fixed UTC time makes the bytes predictable: it is 1772353815 seconds after the epoch, and
    // 250 ms is exactly .25.
    const QDateTime at(QDate(2026, 3, 1), QTime(8, 30, 15, 250), Qt::UTC);
    LaunchDiagnostics::record(QStringLiteral("started"), true, false, at, ApplicationState::inactive);
    LaunchDiagnostics::record(QStringLiteral("fallbackOpened"), true, true, at, ApplicationState::inactive);

    const QByteArray started = R"({"applicationState":1,"build":"1","recordedAt":1772353815.25,"stage":"started",)"
                               R"("startedInBackground":true,"usedForegroundFallback":false})";
    const QByteArray fallback = R"({"applicationState":1,"build":"1","recordedAt":1772353815.25,)"
                                R"("stage":"fallbackOpened","startedInBackground":true,"usedForegroundFallback":true})";
    // The top level repeats the latest event and adds the list of events. Keys are sorted, so
    // "events" falls between "build" and "recordedAt".
    QByteArray expected = fallback;
    expected.insert(expected.indexOf("\"recordedAt\""), "\"events\":[" + started + ',' + fallback + "],");
    EXPECT_EQ(readFileBytes(path()), expected);
}

TEST_F(LaunchDiagnosticsTest, BuildIsTheBundleVersionText)
{
    struct Case {
        const char* name;
        QVariant version;
        QString expected;
    };
    // An invalid QVariant stands for a missing key. The number 142 is not converted to text: it
    // gives an empty build, just like a missing one.
    const Case cases[] = {
        {"text", QStringLiteral("142"), QStringLiteral("142")},
        {"a number", 142, QString()},
        {"absent", QVariant(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap info = TestEnvironment::standardInfo();
        info.remove(QStringLiteral("CFBundleVersion"));
        if (c.version.isValid())
            info.insert(QStringLiteral("CFBundleVersion"), c.version);
        // The version changes within one process, so record() has to read it afresh and not keep
        // the first value.
        environment.writeInfo(info);
        LaunchDiagnostics::record(QStringLiteral("started"), false, false);
        EXPECT_EQ(written().value(QStringLiteral("build")), QJsonValue(c.expected));
    }
}

TEST_F(LaunchDiagnosticsTest, KeepsTheNewestEightAndStartsOverOnStarted)
{
    // Nine events in total, one more than is kept, so "started" drops out and stage-1 to stage-8
    // remain.
    LaunchDiagnostics::record(QStringLiteral("started"), true, false);
    for (int i = 1; i <= 8; ++i)
        LaunchDiagnostics::record(QStringLiteral("stage-%1").arg(i), true, false);
    QStringList newest;
    for (int i = 1; i <= 8; ++i)
        newest.append(QStringLiteral("stage-%1").arg(i));
    EXPECT_EQ(stages(), newest);
    EXPECT_EQ(written().value(QStringLiteral("stage")).toString(), QStringLiteral("stage-8"));

    LaunchDiagnostics::record(QStringLiteral("started"), false, false);
    EXPECT_EQ(stages(), QStringList{QStringLiteral("started")});
}

TEST_F(LaunchDiagnosticsTest, AnUnreadableRecordStartsANewList)
{
    // The last two rows show that one element that is not an object discards the whole list, even
    // the valid event before it.
    const QByteArray files[] = {
        "not json",
        R"([{"stage":"opened"}])",
        R"({"stage":"opened"})",
        R"({"events":{"stage":"opened"}})",
        R"({"events":[{"stage":"started"},1]})",
        R"({"events":[{"stage":"started"},null]})",
    };
    for (const QByteArray& file : files) {
        SCOPED_TRACE(file.constData());
        writeFile(path(), file);
        // Records "opened" because "started" would begin a new list anyway and hide the
        // difference.
        LaunchDiagnostics::record(QStringLiteral("opened"), true, false);
        EXPECT_EQ(stages(), QStringList{QStringLiteral("opened")});
    }
    // The counterpart: an event with an unfamiliar key is still an object, so the list is kept and
    // extended.
    writeFile(path(), R"({"events":[{"stage":"started","extra":[1]}]})");
    LaunchDiagnostics::record(QStringLiteral("opened"), true, false);
    EXPECT_EQ(stages(), (QStringList{QStringLiteral("started"), QStringLiteral("opened")}));
}

TEST_F(LaunchDiagnosticsTest, WithoutADocumentsDirectoryNothingIsWritten)
{
    QVariantMap info = TestEnvironment::standardInfo();
    // The identifier is a part of the file's path, so without it there is no path to write to.
    info.remove(QStringLiteral("CFBundleIdentifier"));
    environment.writeInfo(info);
    EXPECT_FALSE(LaunchDiagnostics::filePath().has_value());
    LaunchDiagnostics::record(QStringLiteral("started"), true, false); // no crash, nothing to find
}
