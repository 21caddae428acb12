/*
 * Turns the JSON text of the folders document into folder models, or into a report of the first
 * violation. The text is parsed whole by a simdjson parser kept for each thread, with a second
 * attempt if long integers made the first one fail, and a Decoder then walks the result folder by
 * folder. For each folder it collects the known fields, measures the slots' texts to size one text
 * block, reads the fields in a fixed order and last applies the layout rules and normalises.
 * Readers return false after recording a fault, which stops the walk at once; the position in the
 * report comes from the two indices the walk keeps up to date.
 */
#include "FolderJson.h"

#include "CanonicalUuid.h"
#include "FolderTextBlock.h"
#include "InternetDate.h"
#include "JsonTypeName.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstring>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

namespace {

// The header states its own padding without including simdjson. Were it smaller than what the
// parser needs, parsing in place could read past the end of the byte array.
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

    // Sets m_folderIndex before touching each item, because fail() copies it into the report.
    // While the root itself is checked it is still -1, meaning no folder. With two folders done,
    // the next item gets index 2 and is described as folder 3.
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
            // The folder is read in place inside the list. On failure the whole list is dropped,
            // so a half-read folder is not seen by the caller.
            if (!readFolder(folderObject, result.emplaceBack())) {
                // Has to come after the failure is recorded, since fail() clears folderName.
                nameFailedFolder(folderObject);
                return std::nullopt;
            }
        }
        return result;
    }

private:
    // Returns nullopt so that document() can return the call directly; the bool readers ignore
    // that and return false themselves. Without an error to fill in, only the return value tells
    // of the failure.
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

    // The result is false in every case, so a reader can report and leave in one statement.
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

    // Looks the name up in the JSON rather than in the model, since the fault may have come before
    // the name was read, as with a bad id. A name that is not a string is passed over and the
    // folder is then known by its number alone.
    void nameFailedFolder(object folderObject)
    {
        if (!m_error)
            return;
        // The last "name", the one a good folder would have had.
        for (const auto [key, value] : folderObject) {
            std::string_view name;
            if (key == "name" && value.get_string().get(name) == simdjson::SUCCESS)
                m_error->folderName = QString::fromUtf8(name.data(), qsizetype(name.size()));
        }
    }

    // One known key as found in an object. `value` may be used only when `present` is true: for a
    // key that never occurred it refers to nothing. Both views point into the parser's buffers and
    // hold until the next parse on this thread.
    struct Field {
        std::string_view key;
        element value;
        bool present = false; // null counts as absent
    };

    // The last value of each known key: a key given twice counts once, with
    // its later value, as in most JSON readers. Null counts as absent.
    template <std::size_t count, typename KeyIndex>
    static std::array<Field, count> lastValues(object fieldsObject, KeyIndex keyIndex)
    {
        std::array<Field, count> fields{};
        // Unknown keys get a negative index and are ignored. A later null also replaces an earlier
        // value: "name": "A" followed by "name": null leaves the name absent.
        for (const auto [key, value] : fieldsObject)
            if (const int index = keyIndex(key); index >= 0)
                fields[std::size_t(index)] = Field{key, value, !value.is_null()};
        return fields;
    }

    // An absent field is no error; a present one is read into `out`.
    template <typename Value>
    bool read(const Field& field, bool (Decoder::*reader)(std::string_view, element, Value&), Value& out)
    {
        // For an absent field `out` keeps what it held, so defaults set beforehand survive.
        // Whether a key is required is checked by the caller after reading.
        return !field.present || (this->*reader)(field.key, field.value, out);
    }

    // The folder's own texts go into its text block.
    bool readString(std::string_view key, element value, QString& out)
    {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return wrongType(key, value, "a string");
        // Needs m_text, which readFolder() creates before it reads any field. A key read through
        // here must also be counted by addText(), as the block is sized from those counts.
        out = m_text->add(text);
        return true;
    }

    // Folders reuse a handful of symbol names; share one copy of each.
    bool readSymbol(std::string_view key, element value, QString& out)
    {
        std::string_view text;
        if (value.get_string().get(text) != simdjson::SUCCESS)
            return wrongType(key, value, "a string");
        // The list lives as long as the Decoder, so a symbol is shared between folders as well as
        // between slots.
        for (const auto& [bytes, known] : m_symbols) {
            if (bytes == text) {
                out = known;
                return true;
            }
        }
        out = toQString(text);
        // The limit keeps the linear search above short. Once 64 names are known, further ones
        // still decode correctly but are no longer remembered.
        if (m_symbols.size() < 64)
            m_symbols.emplace_back(std::string(text), out);
        return true;
    }

    // An empty string still gives `out` a value; only an absent or null field leaves it unset.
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
        // Only the bare 36-character form passes, so a UUID in braces is a violation here.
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

    // Integers are accepted too, so 10 reads as 10.0. No range is checked at this point.
    bool readNumber(std::string_view key, element value, double& out)
    {
        if (value.get_double().get(out) != simdjson::SUCCESS)
            return wrongType(key, value, "a number");
        return true;
    }

    // Only true and false pass; 0, 1 and "true" are wrong types.
    bool readBool(std::string_view key, element value, bool& out)
    {
        if (value.get_bool().get(out) != simdjson::SUCCESS)
            return wrongType(key, value, "a boolean");
        return true;
    }

    // A value with no matching enumerator fails the document instead of falling back to a default.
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

    // Only refuses names that are no layout at all. One that exists but does not suit the widget
    // size passes, and applyLayoutRules() replaces it later.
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

    // Indices of the known keys; in structs, so that no name of theirs hides another.
    struct SlotKey {
        // `count` must stay last: it sizes the field array that the other values index.
        enum : int {
            id,
            displayName,
            symbolName,
            launchKind,
            launchValue,
            iconFileName,
            launchSource,
            applicationName,
            count
        };
    };

    // Dispatch on the length first: most keys differ in it, and this runs
    // for every field of every slot on every load.
    static int slotKey(std::string_view key)
    {
        // A new key belongs under the case for its own length; anywhere else it is dropped as
        // unknown, with no error.
        switch (key.size()) {
        case 2:
            return key == "id" ? SlotKey::id : -1;
        case 10:
            return key == "symbolName" ? SlotKey::symbolName : key == "launchKind" ? SlotKey::launchKind : -1;
        case 11:
            return key == "displayName" ? SlotKey::displayName : key == "launchValue" ? SlotKey::launchValue : -1;
        case 12:
            return key == "iconFileName" ? SlotKey::iconFileName : key == "launchSource" ? SlotKey::launchSource : -1;
        case 15:
            return key == "applicationName" ? SlotKey::applicationName : -1;
        default:
            return -1;
        }
    }

    using SlotFields = std::array<Field, SlotKey::count>;

    bool readSlot(const SlotFields& fields, SlotConfig& slot)
    {
        // Set before reading, so a slot without a launchSource ends up as system.
        slot.launchSource = SlotLaunchSource::system;
        // The && chain stops at the first bad field, so its order decides which of several faults
        // is reported.
        const bool ok = read(fields[SlotKey::id], &Decoder::readUuid, slot.id) &&
                        read(fields[SlotKey::displayName], &Decoder::readString, slot.displayName) &&
                        read(fields[SlotKey::symbolName], &Decoder::readSymbol, slot.symbolName) &&
                        read(fields[SlotKey::launchKind], &Decoder::readEnum<SlotLaunchKind>, slot.launchKind) &&
                        read(fields[SlotKey::launchValue], &Decoder::readString, slot.launchValue) &&
                        read(fields[SlotKey::iconFileName], &Decoder::readOptionalString, slot.iconFileName) &&
                        read(fields[SlotKey::launchSource], &Decoder::readEnum<SlotLaunchSource>, slot.launchSource) &&
                        read(fields[SlotKey::applicationName], &Decoder::readOptionalString, slot.applicationName);
        if (!ok)
            return false;
        // Checked after all the reads, so a wrong type is reported ahead of a missing key: a slot
        // without an id whose launchKind is a number is reported for launchKind.
        const std::pair<int, const char*> required[] = {{SlotKey::id, "id"},
                                                        {SlotKey::displayName, "displayName"},
                                                        {SlotKey::symbolName, "symbolName"},
                                                        {SlotKey::launchKind, "launchKind"},
                                                        {SlotKey::launchValue, "launchValue"}};
        for (const auto& [key, name] : required)
            if (!fields[key].present)
                return missing(name);
        return true;
    }

    // The fields of the folder's slots, gathered before any is read so that
    // the folder's text block can be sized; up to the first slot that is no
    // object, which then fails in its turn.
    struct GatheredSlots {
        std::vector<SlotFields> fields;
        std::optional<element> notAnObject;
        // Totals of the texts that will go into the folder's text block, and nothing else. Symbol
        // names are left out because readSymbol() keeps them apart.
        qsizetype textBytes = 0;
        qsizetype textCount = 0;

        // Counts UTF-8 bytes, which are never fewer than the UTF-16 units a QString needs: "工作"
        // counts as 6 and takes 2. A value that is not a string needs no room, because reading it
        // fails.
        void addText(const Field& field)
        {
            std::string_view text;
            if (field.present && field.value.get_string().get(text) == simdjson::SUCCESS) {
                textBytes += qsizetype(text.size());
                ++textCount;
            }
        }
    };

    // Reports nothing itself. Slots that are absent or not an array leave the gathered list empty,
    // and readSlots() raises the type error when its turn comes.
    void gatherSlots(const Field& slotsField)
    {
        // The same object serves every folder, so the previous folder's slots and totals have to
        // go first; clear() keeps the vector's storage for reuse.
        m_slots.fields.clear();
        m_slots.notAnObject.reset();
        m_slots.textBytes = m_slots.textCount = 0;
        simdjson::dom::array items;
        if (!slotsField.present || slotsField.value.get_array().get(items) != simdjson::SUCCESS)
            return;
        m_slots.fields.reserve(items.size());
        for (element item : items) {
            object slotObject;
            if (item.get_object().get(slotObject) != simdjson::SUCCESS) {
                // Kept for later, so that a fault in an earlier slot is still the first one
                // reported.
                m_slots.notAnObject = item;
                return;
            }
            const auto& fields = m_slots.fields.emplace_back(lastValues<SlotKey::count>(slotObject, slotKey));
            // Has to name the same keys that readSlot() reads with readString and
            // readOptionalString, or the totals no longer match what is added to the block.
            for (const int text :
                 {SlotKey::displayName, SlotKey::launchValue, SlotKey::iconFileName, SlotKey::applicationName})
                m_slots.addText(fields[std::size_t(text)]);
        }
    }

    // Reads from what gatherSlots() collected for this folder; `value` serves only for the type
    // check. It therefore relies on readFolder() having gathered first.
    bool readSlots(std::string_view key, element value, QList<SlotConfig>& slots)
    {
        if (!value.is_array())
            return wrongType(key, value, "an array of slots");
        slots.reserve(qsizetype(m_slots.fields.size()) + (m_slots.notAnObject ? 1 : 0));
        m_slotIndex = 0;
        for (const SlotFields& fields : m_slots.fields) {
            if (!readSlot(fields, slots.emplaceBack()))
                return false;
            ++m_slotIndex;
        }
        // By now m_slotIndex equals the number of slots read, which is the position of the stray
        // item: in an array of two objects and a number it is 2, described as slot 3.
        if (m_slots.notAnObject) {
            fail({}, QStringLiteral("the slot is %1, not an object").arg(jsonTypeName(m_slots.notAnObject->type())));
            return false;
        }
        // Back to "not in a slot", or a fault in a later field of the folder, such as showNames,
        // would be blamed on a slot.
        m_slotIndex = -1;
        return true;
    }

    // The order is shared with the name table in folderKey(), and `count` must stay last because
    // it sizes both that table and the field array.
    struct FolderKey {
        enum : int {
            id,
            name,
            layout,
            mediumLayout,
            largeLayout,
            slots,
            showNames,
            iconScale,
            spacing,
            widgetMargin,
            iconCornerRatio,
            theme,
            isDemo,
            createdAt,
            updatedAt,
            count
        };
    };

    static int folderKey(std::string_view key)
    {
        // The position found here is returned as the FolderKey value, so the names must follow the
        // enum's order: "slots" stands at position 5, as FolderKey::slots does. Two names swapped
        // would send each value to the other key's reader.
        static constexpr std::array<std::string_view, FolderKey::count> names{
            "id",        "name",      "layout",   "mediumLayout", "largeLayout",     "slots",
            "showNames", "iconScale", "spacing",  "widgetMargin", "iconCornerRatio", "theme",
            "isDemo",    "createdAt", "updatedAt"};
        const auto at = std::find(names.begin(), names.end(), key);
        return at == names.end() ? -1 : int(at - names.begin());
    }

    // Fills one folder in a fixed sequence: collect the fields, gather the slots, create the text
    // block, read, check the required keys, then fill in dates and layouts.
    bool readFolder(object folderObject, QuilloModel& folder)
    {
        const auto fields = lastValues<FolderKey::count>(folderObject, folderKey);
        gatherSlots(fields[FolderKey::slots]);
        // The folder's name shares the block with the slots' texts, so it is added to their totals
        // before the block is made.
        m_slots.addText(fields[FolderKey::name]);
        // Each folder gets a block of its own, replacing the one used for the folder before it.
        m_text.emplace(m_slots.textBytes, m_slots.textCount);
        // Held apart from the model because the layout rules need to tell an absent layout from an
        // unsuitable one.
        std::optional<FolderLayout> small, medium, large;
        // As in readSlot(), the order settles which fault is reported first; the slots are read
        // before showNames and everything listed after it.
        const bool ok = read(fields[FolderKey::id], &Decoder::readUuid, folder.id) &&
                        read(fields[FolderKey::name], &Decoder::readString, folder.name) &&
                        read(fields[FolderKey::layout], &Decoder::readLayout, small) &&
                        read(fields[FolderKey::mediumLayout], &Decoder::readLayout, medium) &&
                        read(fields[FolderKey::largeLayout], &Decoder::readLayout, large) &&
                        read(fields[FolderKey::slots], &Decoder::readSlots, folder.slots) &&
                        read(fields[FolderKey::showNames], &Decoder::readBool, folder.showNames) &&
                        read(fields[FolderKey::iconScale], &Decoder::readNumber, folder.iconScale) &&
                        read(fields[FolderKey::spacing], &Decoder::readNumber, folder.spacing) &&
                        read(fields[FolderKey::widgetMargin], &Decoder::readNumber, folder.widgetMargin) &&
                        read(fields[FolderKey::iconCornerRatio], &Decoder::readNumber, folder.iconCornerRatio) &&
                        read(fields[FolderKey::theme], &Decoder::readEnum<FolderThemePreference>, folder.theme) &&
                        read(fields[FolderKey::isDemo], &Decoder::readBool, folder.isDemo) &&
                        read(fields[FolderKey::createdAt], &Decoder::readDate, folder.createdAt) &&
                        read(fields[FolderKey::updatedAt], &Decoder::readDate, folder.updatedAt);
        if (!ok)
            return false;
        // Only id and name are required. The other absent fields keep the model's own values,
        // apart from the dates and layouts settled below.
        if (!fields[FolderKey::id].present)
            return missing("id");
        if (!fields[FolderKey::name].present)
            return missing("name");
        // m_now is one instant for the whole decode, so every date filled in this way is the same.
        if (!fields[FolderKey::createdAt].present)
            folder.createdAt = m_now;
        if (!fields[FolderKey::updatedAt].present)
            folder.updatedAt = m_now;
        // The layouts are settled first, so normalize() works on the folder with its final ones.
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
        // An absent layout compares unequal to every grid, so it takes the last branch below and
        // becomes grid3x3. A stored grid3x4 becomes grid4x4.
        const bool storedIs2x2 = stored == L::grid2x2;
        if (storedIs2x2)
            folder.smallLayout = L::grid2x2;
        else if (stored == L::grid3x4 || stored == L::grid4x4)
            folder.smallLayout = L::grid4x4;
        else
            folder.smallLayout = L::grid3x3;

        // With a stored grid2x2 and no medium layout the result is grid4x2. A medium layout that
        // is present but not allowed gives grid7x3, whatever the small one is.
        if (medium && FolderWidgetSize(FolderWidgetSize::medium).layouts().contains(*medium))
            folder.mediumLayout = *medium;
        else
            folder.mediumLayout = (!medium && storedIs2x2) ? L::grid4x2 : L::grid7x3;

        // The same pattern as for medium: grid4x4 only when the large layout is absent and the
        // small one was stored as grid2x2, otherwise grid6x6.
        if (large && FolderWidgetSize(FolderWidgetSize::large).layouts().contains(*large))
            folder.largeLayout = *large;
        else
            folder.largeLayout = (!large && storedIs2x2) ? L::grid4x4 : L::grid6x6;
    }

    QDateTime m_now;
    FolderDecodeError* m_error;
    // Both indices are -1 while the walk is outside a folder or a slot, which is how describe()
    // knows to leave that part out.
    int m_folderIndex = -1;
    int m_slotIndex = -1;
    std::vector<std::pair<std::string, QString>> m_symbols;
    GatheredSlots m_slots;
    // Optional because its size is known only once a folder's slots have been gathered.
    std::optional<FolderTextBlock> m_text;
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
            // A backslash takes the next byte along with it, so an escaped quote does not end the
            // string and digits inside strings stay untouched.
            out.append(c);
            if (c == '\\' && i + 1 < json.size())
                out.append(json[++i]);
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        // Only switches the state; the quote itself is copied by the branch below, as it is
        // neither a digit nor a minus.
        if (c == '"')
            inString = true;
        if (c != '-' && (c < '0' || c > '9')) {
            out.append(c);
            ++i;
            continue;
        }
        qsizetype end = i;
        bool integer = true;
        // strchr() also matches the terminating zero of its list, so a zero byte in the input has
        // to be excluded separately.
        while (end < json.size() && std::strchr("-+0123456789.eE", json[end]) && json[end] != '\0') {
            integer = integer && json[end] != '.' && json[end] != 'e' && json[end] != 'E';
            ++end;
        }
        out.append(json.constData() + i, end - i);
        // Any integer of up to 18 characters fits in 64 bits, as the largest signed value has 19
        // digits. Longer ones all get ".0", even the few that would have fitted:
        // 123456789012345678901 becomes 123456789012345678901.0.
        if (integer && end - i > 18) {
            out.append(".0");
            changed = true;
        }
        i = end;
    }
    if (!changed)
        return std::nullopt;
    // Gives the new text the spare capacity that lets decodeFolders() parse it in place.
    out.reserve(out.size() + FolderJson::decoderPadding);
    return out;
}

// Elements and string views from a parse point into this parser, so the next parse on the same
// thread invalidates them. A Decoder must be finished before that happens.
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
    // Skipping a byte-order mark moves only the start, so the spare room behind the end is
    // unaffected.
    const bool padded = json.capacity() - json.size() >= decoderPadding;
    // A byte-order mark, as some text editors write, is not part of the JSON.
    const qsizetype start = json.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    element root;
    // The last argument lets simdjson copy the text into a padded buffer of its own when the
    // caller's has too little room.
    auto parseError = threadParser()
                          .parse(reinterpret_cast<const uint8_t*>(json.constData() + start),
                                 std::size_t(json.size() - start), !padded)
                          .get(root);
    // The retry happens at most once: widened numbers contain a point, so a second pass would find
    // nothing to change. Other bad numbers, such as 01, raise the same error, are not widened, and
    // go on to be reported below.
    if (parseError == simdjson::NUMBER_ERROR) {
        if (const auto widened = widenLongIntegers(json))
            return decodeFolders(*widened, now, error);
    }
    if (parseError != simdjson::SUCCESS) {
        // A syntax fault carries no folder, slot or key, so describe() gives the reason alone.
        if (error)
            *error = FolderDecodeError{
                -1,
                std::nullopt,
                -1,
                {},
                QStringLiteral("not valid JSON (%1)").arg(QLatin1String(simdjson::error_message(parseError)))};
        return std::nullopt;
    }
    // A new Decoder for each call starts with both indices at -1 and no remembered symbols.
    return Decoder(now, error).document(root);
}

QString FolderDecodeError::describe() const
{
    QStringList where;
    // The name is inserted last, so a "%1" inside it is not taken for a place to fill in.
    if (folderIndex >= 0)
        where << (folderName ? QStringLiteral("folder %1 (\"%2\")").arg(folderIndex + 1).arg(*folderName)
                             : QStringLiteral("folder %1").arg(folderIndex + 1));
    if (slotIndex >= 0)
        where << QStringLiteral("slot %1").arg(slotIndex + 1);
    if (!key.isEmpty())
        where << QStringLiteral("key \"%1\"").arg(key);
    // The parts run from the outside in: folderIndex 1, slotIndex 4 and key launchKind without a
    // folder name give: folder 2, slot 5, key "launchKind": and then the reason.
    return where.isEmpty() ? reason : where.join(QStringLiteral(", ")) + QStringLiteral(": ") + reason;
}
