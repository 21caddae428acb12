// A widget plug-in for the host's tests, loaded through the same entry point
// as the real one. Its widget fills the family's size, inset by 10 points,
// with a colour that tells what the host handed it: the version it was
// loaded under when the configured folder is in the folders file (or the
// colour of "Icons/tint.png" beside that file), red when it is not, blue
// when no folder is configured. A 60-point button in the
// top-left corner carries an intent that fails with a fixed message.
//
// Built twice: once without the entry point, for the loader's refusal.
#include "Bundle.h"
#include "Containers.h"
#include "SystemVersion.h"
#include "WidgetKit.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <vector>

namespace {

using namespace WidgetKit;

// One colour for each outcome of colourFor(). They have to stay distinct, because the drawn colour
// is how a test learns which branch was taken. version26Colour stands for every version below 27.
const QColor version27Colour(0, 200, 0);
const QColor version26Colour(0, 120, 255);
const QColor missingColour(255, 0, 0);
const QColor unconfiguredColour(0, 0, 255);

// Keeps no state but the bundle path: folders and tint are read from disk again on each request,
// so a change to the files shows in the next answer. Completions run before snapshot() and
// timeline() return.
class FakeExtension : public WidgetExtension {
public:
    explicit FakeExtension(QString bundlePath) : m_bundle(std::move(bundlePath)) {}

    QList<WidgetDescription> widgets() override
    {
        const bool modern = SystemVersion::current().isAtLeast(27);
        ConfigurationIntentDescription intent{QStringLiteral("FakeIntent"), QStringLiteral("文件夹"), {}};
        // The parameter name "folder" is repeated in suggestedEntities() and colourFor(); renamed
        // here alone, the widget would offer no folders and draw as unconfigured.
        intent.parameters.append(
            {QStringLiteral("slot1"), QStringLiteral("位置 1"), ParameterDescription::Type::systemShortcut, false});
        intent.parameters.append(
            {QStringLiteral("folder"), QStringLiteral("文件夹"), ParameterDescription::Type::entity, true});
        WidgetDescription first{modern ? QStringLiteral("FakeWidget27") : QStringLiteral("FakeWidget"),
                                QStringLiteral("文件夹"),
                                QStringLiteral("测试用的小组件。"),
                                {WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge},
                                true,
                                true,
                                intent};
        // Copied once `first` is complete, so the two widgets share the intent and differ in kind
        // and families alone.
        WidgetDescription second = first;
        second.kind = QStringLiteral("FakeWide");
        second.supportedFamilies = {WidgetFamily::systemMedium};
        return {first, second};
    }

    TimelineEntry placeholder(const QString&, const TimelineContext&) override { return entry(Qt::gray); }

    void snapshot(const QString&, const Configuration& configuration, const TimelineContext&,
                  std::function<void(TimelineEntry)> completion) override
    {
        completion(entry(colourFor(configuration)));
    }

    void timeline(const QString&, const Configuration& configuration, const TimelineContext&,
                  std::function<void(Timeline)> completion) override
    {
        // A single entry and the policy `never`: the timeline itself asks for no further reload.
        completion(Timeline{{entry(colourFor(configuration))}, Timeline::ReloadPolicy::never});
    }

    QList<EntityValue> suggestedEntities(const QString&, const QString& parameter) override
    {
        return parameter == QLatin1String("folder") ? storedFolders() : QList<EntityValue>();
    }

    // Filters the stored list, so the result follows the order of the file and not that of
    // `identifiers`. With a, b and c stored, asking for c, x and a gives a and c; the unknown x is
    // left out without an error.
    QList<EntityValue> entities(const QString& kind, const QString& parameter, const QStringList& identifiers) override
    {
        QList<EntityValue> found;
        for (const EntityValue& entity : suggestedEntities(kind, parameter))
            if (identifiers.contains(entity.identifier))
                found.append(entity);
        return found;
    }

    // A returned text is the failure message; std::nullopt, given for every other intent type,
    // means nothing went wrong.
    IntentOutcome perform(const IntentValue& intent) override
    {
        if (intent.type == QLatin1String("FakeOpenIntent"))
            return QStringLiteral("请打开 Quillo 后重试。");
        return std::nullopt;
    }

private:
    std::optional<QString> container() const
    {
        const Bundle bundle(m_bundle);
        const QStringList groups = bundle.applicationGroups();
        // The empty case is settled before first(), which must not be called on an empty list.
        return groups.isEmpty() ? std::nullopt : Containers::sharedContainer(bundle, groups.first());
    }

    // [{"id": …, "name": …}, …] in the first app group's container.
    QList<EntityValue> storedFolders() const
    {
        // No container, no readable file and no JSON array all end as an empty list, so a
        // configured folder then draws as missing.
        const auto container = this->container();
        if (!container)
            return {};
        QFile file(*container + QStringLiteral("/folders.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<EntityValue> folders;
        for (const QJsonValue& folder : QJsonDocument::fromJson(file.readAll()).array())
            folders.append({folder[QStringLiteral("id")].toString(), folder[QStringLiteral("name")].toString()});
        return folders;
    }

    QColor colourFor(const Configuration& configuration) const
    {
        const ParameterValue value = configuration.value(QStringLiteral("folder"));
        const auto* chosen = std::get_if<EntityValue>(&value);
        // get_if gives null when the value holds another alternative than an entity, which counts
        // as no folder configured.
        if (!chosen)
            return unconfiguredColour;
        for (const EntityValue& folder : storedFolders()) {
            if (folder.identifier != chosen->identifier)
                continue;
            // Looked up after the identifier has matched, so a tint cannot hide a missing folder.
            // A file that is absent or no image loads as a null image and leaves the version's
            // colour; otherwise the top-left pixel decides.
            const QImage tint(container().value_or(QString()) + QStringLiteral("/Icons/tint.png"));
            if (!tint.isNull())
                return tint.pixelColor(0, 0);
            return SystemVersion::current().isAtLeast(27) ? version27Colour : version26Colour;
        }
        return missingColour;
    }

    static TimelineEntry entry(QColor colour)
    {
        // The button is overlaid after the padding is applied, so it aligns to the corner of the
        // padded field and not to that of the inset colour.
        const Content::Node field = Content::Node(Content::Shape{0, Content::Style::fixed(colour), {}}).padding(10);
        const Content::Node button = Content::Node(Content::Shape{0, Content::Style::fixed(Qt::yellow), {}})
                                         .button({QStringLiteral("FakeOpenIntent"), {}})
                                         .frame(60, 60);
        return {QDateTime::currentDateTimeUtc(), field.overlay(button, Content::Alignment::topLeading)};
    }

    QString m_bundle;
};

// Owns the extensions whose raw pointers the entry point gives out. Nothing removes one, and the
// unique_ptr elements keep each object at its address when the vector grows, so earlier pointers
// stay valid after later calls.
std::vector<std::unique_ptr<FakeExtension>>& extensions()
{
    static std::vector<std::unique_ptr<FakeExtension>> all;
    return all;
}

} // namespace

#ifndef FAKE_WIDGET_PLUGIN_WITHOUT_ENTRY
// Refuses to start when the bundle holds a file named "refuse".
extern "C" __attribute__((visibility("default"))) WidgetKit::WidgetExtension*
QuilloWidgetExtensionMain(const char* bundlePath)
{
    const QString bundle = QFile::decodeName(bundlePath);
    if (QFileInfo::exists(bundle + QStringLiteral("/refuse")))
        return nullptr;
    // Every successful call adds a new extension, even for a bundle path seen before.
    extensions().push_back(std::make_unique<FakeExtension>(bundle));
    return extensions().back().get();
}
#else
// Calls extensions(), which has no other user when the entry point is left out; nothing is added
// in that build, so the result is 0.
extern "C" __attribute__((visibility("default"))) int QuilloWidgetOtherSymbol()
{
    return int(extensions().size());
}
#endif
