/*
 * Turns the list of placed widgets into a versioned JSON document and back, and keeps that
 * document at one path. Saving encodes the whole list and replaces the file. Loading tells an
 * absent file from an unusable one; the latter is renamed, and the caller gets an empty list with
 * the new name.
 */
#include "PlacementStore.h"

#include "DurableFile.h"
#include "RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

const QString widgetsKey = QStringLiteral("widgets");
const QString versionKey = QStringLiteral("version");
constexpr int documentVersion = 1;

} // namespace

PlacementStore::PlacementStore(QString path) : m_path(std::move(path)) {}

QString PlacementStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/quillo/widget-host/widgets.json");
}

QByteArray PlacementStore::encode(const QList<PlacedWidget>& widgets)
{
    QJsonArray list;
    for (const PlacedWidget& widget : widgets)
        list.append(widget.toJson());
    return QJsonDocument(QJsonObject{{versionKey, documentVersion}, {widgetsKey, list}}).toJson();
}

std::optional<QList<PlacedWidget>> PlacementStore::decode(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonValue list = document.object().value(widgetsKey);
    // A missing version is refused like a wrong one. An empty array is valid and gives an empty
    // list, not nullopt.
    if (error.error != QJsonParseError::NoError || document.object().value(versionKey) != documentVersion ||
        !list.isArray())
        return std::nullopt;
    QList<PlacedWidget> widgets;
    for (const QJsonValue& item : list.toArray()) {
        auto widget = PlacedWidget::fromJson(item.toObject());
        // One bad entry refuses the whole document; skipping it would let the next save drop it
        // silently.
        if (!widget)
            return std::nullopt;
        widgets.append(std::move(*widget));
    }
    return widgets;
}

PlacementStore::Loaded PlacementStore::load() const
{
    if (!QFileInfo::exists(m_path))
        return {};
    QFile file;
    auto widgets = RegularFile::open(file, m_path) ? decode(file.readAll()) : std::nullopt;
    file.close();
    if (widgets)
        return {Loaded::State::read, std::move(*widgets), {}};
    return {Loaded::State::unreadable, {}, keepAside()};
}

QString PlacementStore::keepAside() const
{
    const QString stem = m_path + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = stem;
    // When the stem is taken, for instance by another file kept in the same second, tries stem-2,
    // then stem-3.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QLatin1Char('-') + QString::number(n);
    // After a failed rename the file is still at m_path, and the empty result says so.
    return QFile::rename(m_path, target) ? target : QString();
}

bool PlacementStore::save(const QList<PlacedWidget>& widgets) const
{
    return QDir().mkpath(QFileInfo(m_path).absolutePath()) && DurableFile::replace(m_path, encode(widgets));
}
