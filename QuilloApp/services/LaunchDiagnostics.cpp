/*
 * Builds the JSON event for one launch stage and rewrites the diagnostic file with it. The file is
 * the only state: record() reads the earlier events back, appends the new one, trims the list and
 * replaces the whole file. Stages therefore have to be recorded in the order they happen.
 */
#include "LaunchDiagnostics.h"

#include "Bundle.h"
#include "Containers.h"
#include "DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

const QString eventsKey = QStringLiteral("events");

QString build()
{
    const QVariant value = Bundle::main().objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion"));
    // A missing or non-string value gives an empty string, so an event still has its "build" key.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The events the file holds; empty unless it is an object whose "events"
// is an array of objects only.
QJsonArray storedEvents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // object() of a document that is no object is empty, so this lookup may come before the check.
    const QJsonValue events = document.object().value(eventsKey);
    if (!document.isObject() || !events.isArray())
        return {};
    const QJsonArray list = events.toArray();
    const bool allObjects = std::all_of(list.begin(), list.end(), [](const QJsonValue& e) { return e.isObject(); });
    return allObjects ? list : QJsonArray();
}

} // namespace

std::optional<QString> LaunchDiagnostics::filePath()
{
    const auto documents = Containers::documentsDirectory(Bundle::main());
    if (!documents)
        return std::nullopt;
    return *documents + QLatin1Char('/') + QLatin1String(fileName);
}

QJsonObject LaunchDiagnostics::event(const QString& stage, bool startedInBackground, bool usedForegroundFallback,
                                     const QDateTime& now, ApplicationState state)
{
    // Seconds with the milliseconds as a fraction: 1500 ms is stored as 1.5.
    return {
        {QStringLiteral("recordedAt"), double(now.toMSecsSinceEpoch()) / 1000.0},
        {QStringLiteral("build"), build()},
        {QStringLiteral("startedInBackground"), startedInBackground},
        {QStringLiteral("applicationState"), int(state)},
        {QStringLiteral("stage"), stage},
        {QStringLiteral("usedForegroundFallback"), usedForegroundFallback},
    };
}

void LaunchDiagnostics::record(const QString& stage, bool startedInBackground, bool usedForegroundFallback,
                               const QDateTime& now, ApplicationState state)
{
    const auto path = filePath();
    if (!path)
        return;
    QJsonObject latest = event(stage, startedInBackground, usedForegroundFallback, now, state);
    QJsonArray events = stage == QLatin1String("started") ? QJsonArray() : storedEvents(*path);
    events.append(latest);
    // A ninth event pushes out the first, which is "started" itself in a long launch.
    while (events.size() > maximumEventCount)
        events.removeFirst();
    // Added only after the event went into the list, so the list's own entry does not contain a
    // list again. The top level thus shows the latest event beside all the kept ones.
    latest.insert(eventsKey, events);
    // QJsonObject keeps its keys sorted, so the text comes out sorted.
    const QByteArray bytes = QJsonDocument(latest).toJson(QJsonDocument::Compact);
    QDir().mkpath(QFileInfo(*path).path());
    (void)DurableFile::replace(*path, bytes);
}
