#include "FolderJson.h"

#include "CanonicalUuid.h"
#include "InternetDate.h"
#include "JsonTypeName.h"

#include <simdjson.h>

#include <cstring>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

namespace {

static_assert(FolderJson::decoderPadding >= qsizetype(simdjson::SIMDJSON_PADDING));

QString toQString(std::string_view text)
{
    if (text.empty())
        return {};
    // The placeholder symbol fills most slots; share one copy of it.
    if (text == "square.dashed")
        return SlotConfig::placeholderSymbol;
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Walks the parsed document; the first violation is recorded and ends it.
class Decoder {
public:
    Decoder(const QDateTime& now, FolderDecodeError* error) : m_now(now), m_error(error) {}

    std::optional<QList<QuilloModel>> document(element root)
    {
        simdjson::dom::array folders;
        if (root.get_array().get(folders) != simdjson::SUCCESS)
            return fail({},
                        QStringLiteral("the document is %1, not an array of folders").arg(jsonTypeName(root.type())));
        QList<QuilloModel> result;
        result.reserve(qsizetype(folders.size()));
        for (element item : folders) {
            m_folderIndex = int(result.size());
            object folderObject;
            if (item.get_object().get(folderObject) != simdjson::SUCCESS)
                return fail({}, QStringLiteral("the folder is %1, not an object").arg(jsonTypeName(item.type())));
            if (!readFolder(folderObject, result.emplaceBack())) {
                nameFailedFolder(folderObject);
                return std::nullopt;
            }
        }
        return result;
    }

private:
    std::nullopt_t fail(const QString& key, const QString& reason)
    {
        if (m_error) {
            m_error->folderName.reset();
            m_error->folderIndex = m_folderIndex;
            m_error->slotIndex = m_slotIndex;
            m_error->key = key;
            m_error->reason = reason;
        }
        return std::nullopt;
    }

    bool wrongType(std::string_view key, element value, const char* expected)
    {
        fail(toQString(key),
             QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), jsonTypeName(value.type())));
        return false;
    }

    bool missing(const char* key)
    {
        fail(QLatin1String(key), QStringLiteral("required key is missing"));
        return false;
    }

    void nameFailedFolder(object folderObject)
    {
        std::string_view name;
        if (m_error && folderObject["name"].get_string().get(name) == simdjson::SUCCESS)
            m_error->folderName = QString::fromUtf8(name.data(), qsizetype(name.size()));
    }

    bool readString(std::string_view key, element value, QString& out)
    {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return wrongType(key, value, "a string");
        out = toQString(text);
        return true;
    }

    // Folders reuse a handful of symbol names; share one copy of each.
    bool readSymbol(std::string_view key, element value, QString& out)
    {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return wrongType(key, value, "a string");
        for (const auto& [bytes, known] : m_symbols) {
            if (bytes == text) {
                out = known;
                return true;
            }
        }
        out = toQString(text);
        if (m_symbols.size() < 64)
            m_symbols.emplace_back(std::string(text), out);
        return true;
    }

    bool readOptionalString(std::string_view key, element value, std::optional<QString>& out)
    {
        QString text;
        if (!readString(key, value, text))
            return false;
        out = text;
        return true;
    }

    bool readUuid(std::string_view key, element value, QUuid& out)
    {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return wrongType(key, value, "a UUID string");
        const auto id = CanonicalUuid::parse(text);
        if (!id) {
            fail(toQString(key), QStringLiteral("\"%1\" is not a UUID").arg(toQString(text)));
            return false;
        }
        out = *id;
        return true;
    }

    bool readDate(std::string_view key, element value, QDateTime& out)
    {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return wrongType(key, value, "a date string");
        const auto date = InternetDate::parse(text);
        if (!date) {
            fail(toQString(key), QStringLiteral("\"%1\" is not an internet date-time").arg(toQString(text)));
            return false;
        }
        out = *date;
        return true;
    }

    bool readNumber(std::string_view key, element value, double& out)
    {
        if (value.get_double().get(out) != simdjson::SUCCESS)
            return wrongType(key, value, "a number");
        return true;
    }

    bool readBool(std::string_view key, element value, bool& out)
    {
        if (value.get_bool().get(out) != simdjson::SUCCESS)
            return wrongType(key, value, "a boolean");
        return true;
    }

    template <typename Enum> bool readEnum(std::string_view key, element value, Enum& out)
    {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return wrongType(key, value, "a string");
        const auto parsed = fromRawValue<Enum>(text);
        if (!parsed) {
            fail(toQString(key), QStringLiteral("unknown value \"%1\"").arg(toQString(text)));
            return false;
        }
        out = *parsed;
        return true;
    }

    bool readLayout(std::string_view key, element value, std::optional<FolderLayout>& out)
    {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return wrongType(key, value, "a string");
        out = FolderLayout::fromRawValue(text);
        if (!out) {
            fail(toQString(key), QStringLiteral("unknown layout \"%1\"").arg(toQString(text)));
            return false;
        }
        return true;
    }

    bool readSlot(object slotObject, SlotConfig& slot)
    {
        bool hasID = false, hasName = false, hasSymbol = false, hasKind = false, hasValue = false;
        slot.launchSource = SlotLaunchSource::system;
        for (const auto [key, value] : slotObject) {
            if (value.is_null())
                continue;
            // Dispatch on the length first: most keys differ in it, and
            // this runs for every field of every slot on every load.
            bool ok = true;
            switch (key.size()) {
            case 2:
                if (key == "id")
                    ok = hasID = readUuid(key, value, slot.id);
                break;
            case 10:
                if (key == "symbolName")
                    ok = hasSymbol = readSymbol(key, value, slot.symbolName);
                else if (key == "launchKind")
                    ok = hasKind = readEnum(key, value, slot.launchKind);
                break;
            case 11:
                if (key == "displayName")
                    ok = hasName = readString(key, value, slot.displayName);
                else if (key == "launchValue")
                    ok = hasValue = readString(key, value, slot.launchValue);
                break;
            case 12:
                if (key == "iconFileName")
                    ok = readOptionalString(key, value, slot.iconFileName);
                else if (key == "launchSource")
                    ok = readEnum(key, value, slot.launchSource);
                break;
            case 15:
                if (key == "applicationName")
                    ok = readOptionalString(key, value, slot.applicationName);
                break;
            default:
                break;
            }
            if (!ok)
                return false;
        }
        if (!hasID)
            return missing("id");
        if (!hasName)
            return missing("displayName");
        if (!hasSymbol)
            return missing("symbolName");
        if (!hasKind)
            return missing("launchKind");
        if (!hasValue)
            return missing("launchValue");
        return true;
    }

    bool readSlots(std::string_view key, element value, QList<SlotConfig>& slots)
    {
        simdjson::dom::array items;
        if (value.get_array().get(items) != simdjson::SUCCESS)
            return wrongType(key, value, "an array of slots");
        slots.reserve(qsizetype(items.size()));
        m_slotIndex = 0;
        for (element item : items) {
            object slotObject;
            if (item.get_object().get(slotObject) != simdjson::SUCCESS) {
                fail({}, QStringLiteral("the slot is %1, not an object").arg(jsonTypeName(item.type())));
                return false;
            }
            if (!readSlot(slotObject, slots.emplaceBack()))
                return false;
            ++m_slotIndex;
        }
        m_slotIndex = -1;
        return true;
    }

    bool readFolder(object folderObject, QuilloModel& folder)
    {
        bool hasID = false, hasName = false, hasCreated = false, hasUpdated = false;
        std::optional<FolderLayout> small, medium, large;
        for (const auto [key, value] : folderObject) {
            if (value.is_null())
                continue;
            bool ok = true;
            if (key == "id")
                ok = hasID = readUuid(key, value, folder.id);
            else if (key == "name")
                ok = hasName = readString(key, value, folder.name);
            else if (key == "layout")
                ok = readLayout(key, value, small);
            else if (key == "mediumLayout")
                ok = readLayout(key, value, medium);
            else if (key == "largeLayout")
                ok = readLayout(key, value, large);
            else if (key == "slots")
                ok = readSlots(key, value, folder.slots);
            else if (key == "showNames")
                ok = readBool(key, value, folder.showNames);
            else if (key == "iconScale")
                ok = readNumber(key, value, folder.iconScale);
            else if (key == "spacing")
                ok = readNumber(key, value, folder.spacing);
            else if (key == "widgetMargin")
                ok = readNumber(key, value, folder.widgetMargin);
            else if (key == "iconCornerRatio")
                ok = readNumber(key, value, folder.iconCornerRatio);
            else if (key == "theme")
                ok = readEnum(key, value, folder.theme);
            else if (key == "isDemo")
                ok = readBool(key, value, folder.isDemo);
            else if (key == "createdAt")
                ok = hasCreated = readDate(key, value, folder.createdAt);
            else if (key == "updatedAt")
                ok = hasUpdated = readDate(key, value, folder.updatedAt);
            if (!ok)
                return false;
        }
        if (!hasID)
            return missing("id");
        if (!hasName)
            return missing("name");
        if (!hasCreated)
            folder.createdAt = m_now;
        if (!hasUpdated)
            folder.updatedAt = m_now;
        applyLayoutRules(folder, small, medium, large);
        folder.normalize();
        return true;
    }

    // Stored layouts a size does not allow fall back; the medium and large
    // fallbacks look at the raw small value, not at the one derived from it.
    static void applyLayoutRules(QuilloModel& folder, std::optional<FolderLayout> stored,
                                 std::optional<FolderLayout> medium, std::optional<FolderLayout> large)
    {
        using L = FolderLayout;
        const bool storedIs2x2 = stored == L::grid2x2;
        if (storedIs2x2)
            folder.smallLayout = L::grid2x2;
        else if (stored == L::grid3x4 || stored == L::grid4x4)
            folder.smallLayout = L::grid4x4;
        else
            folder.smallLayout = L::grid3x3;

        if (medium && FolderWidgetSize(FolderWidgetSize::medium).layouts().contains(*medium))
            folder.mediumLayout = *medium;
        else
            folder.mediumLayout = (!medium && storedIs2x2) ? L::grid4x2 : L::grid7x3;

        if (large && FolderWidgetSize(FolderWidgetSize::large).layouts().contains(*large))
            folder.largeLayout = *large;
        else
            folder.largeLayout = (!large && storedIs2x2) ? L::grid4x4 : L::grid6x6;
    }

    QDateTime m_now;
    FolderDecodeError* m_error;
    int m_folderIndex = -1;
    int m_slotIndex = -1;
    std::vector<std::pair<std::string, QString>> m_symbols;
};

// The parser refuses integers beyond 64 bits, which are valid JSON numbers.
// Writes such integer tokens (outside strings) with a fraction, so that they
// read as the nearest double; nothing is changed when there are none.
std::optional<QByteArray> widenLongIntegers(const QByteArray& json)
{
    QByteArray out;
    bool changed = false, inString = false;
    qsizetype i = 0;
    while (i < json.size()) {
        const char c = json[i];
        if (inString) {
            out.append(c);
            if (c == '\\' && i + 1 < json.size())
                out.append(json[++i]);
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '"')
            inString = true;
        if (c != '-' && (c < '0' || c > '9')) {
            out.append(c);
            ++i;
            continue;
        }
        qsizetype end = i;
        bool integer = true;
        while (end < json.size() && std::strchr("-+0123456789.eE", json[end]) && json[end] != '\0') {
            integer = integer && json[end] != '.' && json[end] != 'e' && json[end] != 'E';
            ++end;
        }
        out.append(json.constData() + i, end - i);
        if (integer && end - i > 18) {
            out.append(".0");
            changed = true;
        }
        i = end;
    }
    if (!changed)
        return std::nullopt;
    out.reserve(out.size() + FolderJson::decoderPadding);
    return out;
}

simdjson::dom::parser& threadParser()
{
    // Reusing the parser keeps its buffers: decoding happens on every widget
    // request, and a fresh parser would allocate and fault them in each time.
    thread_local simdjson::dom::parser parser;
    return parser;
}

} // namespace

std::optional<QList<QuilloModel>> FolderJson::decodeFolders(const QByteArray& json, const QDateTime& now,
                                                            FolderDecodeError* error)
{
    const bool padded = json.capacity() - json.size() >= decoderPadding;
    element root;
    auto parseError = threadParser()
                          .parse(reinterpret_cast<const uint8_t*>(json.constData()), std::size_t(json.size()), !padded)
                          .get(root);
    if (parseError == simdjson::NUMBER_ERROR) {
        if (const auto widened = widenLongIntegers(json))
            return decodeFolders(*widened, now, error);
    }
    if (parseError != simdjson::SUCCESS) {
        if (error)
            *error = FolderDecodeError{
                -1,
                std::nullopt,
                -1,
                {},
                QStringLiteral("not valid JSON (%1)").arg(QLatin1String(simdjson::error_message(parseError)))};
        return std::nullopt;
    }
    return Decoder(now, error).document(root);
}

QString FolderDecodeError::describe() const
{
    QStringList where;
    if (folderIndex >= 0)
        where << (folderName ? QStringLiteral("folder %1 (\"%2\")").arg(folderIndex + 1).arg(*folderName)
                             : QStringLiteral("folder %1").arg(folderIndex + 1));
    if (slotIndex >= 0)
        where << QStringLiteral("slot %1").arg(slotIndex + 1);
    if (!key.isEmpty())
        where << QStringLiteral("key \"%1\"").arg(key);
    return where.isEmpty() ? reason : where.join(QStringLiteral(", ")) + QStringLiteral(": ") + reason;
}
