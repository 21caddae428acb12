#include "FolderJson.h"

#include "CanonicalUuid.h"
#include "InternetDate.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Writes one pretty-printed document: two-space indents and "key" : value.
// Callers emit the keys of each object in sorted order.
class Writer {
public:
    QByteArray bytes;
    bool ok = true;

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    void key(const char* name)
    {
        separate();
        bytes.append('"').append(name).append("\" : ");
        m_afterKey = true;
    }

    void value(const QString& text)
    {
        separate();
        appendString(text.toUtf8());
    }
    void value(const char* latin)
    {
        separate();
        appendString(QByteArray::fromRawData(latin, qsizetype(std::strlen(latin))));
    }
    void value(bool flag)
    {
        separate();
        bytes.append(flag ? "true" : "false");
    }
    void value(double number)
    {
        separate();
        if (!std::isfinite(number)) {
            ok = false;
            return;
        }
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        bytes.append(buffer, result.ptr - buffer);
    }
    void value(const QUuid& id)
    {
        separate();
        bytes.append('"');
        CanonicalUuid::append(bytes, id);
        bytes.append('"');
    }
    void value(const QDateTime& date)
    {
        separate();
        bytes.append('"');
        ok = InternetDate::append(bytes, date) && ok;
        bytes.append('"');
    }

private:
    void open(char bracket)
    {
        separate();
        bytes.append(bracket);
        ++m_depth;
        m_first = true;
    }

    void close(char bracket)
    {
        --m_depth;
        if (!m_first)
            newline();
        bytes.append(bracket);
        m_first = false;
    }

    // Puts the comma and line break that go before the next element.
    void separate()
    {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (m_depth == 0)
            return;
        if (!m_first)
            bytes.append(',');
        newline();
        m_first = false;
    }

    void newline()
    {
        static constexpr char spaces[] = "\n                                ";
        bytes.append(spaces, 1 + m_depth * 2);
    }

    void appendString(const QByteArray& utf8)
    {
        static constexpr char hex[] = "0123456789abcdef";
        bytes.append('"');
        // Copy runs that need no escaping in one go.
        const char* run = utf8.constData();
        const char* const end = run + utf8.size();
        for (const char* at = run; at != end; ++at) {
            const auto u = static_cast<unsigned char>(*at);
            if (u >= 0x20 && *at != '"' && *at != '\\')
                continue;
            bytes.append(run, at - run);
            run = at + 1;
            const char c = *at;
            if (c == '"' || c == '\\') {
                bytes.append('\\').append(c);
            } else if (c == '\n') {
                bytes.append("\\n");
            } else if (c == '\r') {
                bytes.append("\\r");
            } else if (c == '\t') {
                bytes.append("\\t");
            } else {
                bytes.append("\\u00").append(hex[u >> 4]).append(hex[u & 0xF]);
            }
        }
        bytes.append(run, end - run);
        bytes.append('"');
    }

    int m_depth = 0;
    bool m_first = true;
    bool m_afterKey = false;
};

void writeSlot(Writer& w, const SlotConfig& slot)
{
    w.beginObject();
    if (slot.applicationName) {
        w.key("applicationName");
        w.value(*slot.applicationName);
    }
    w.key("displayName");
    w.value(slot.displayName);
    if (slot.iconFileName) {
        w.key("iconFileName");
        w.value(*slot.iconFileName);
    }
    w.key("id");
    w.value(slot.id);
    w.key("launchKind");
    w.value(RawValueNames<SlotLaunchKind>::names[std::size_t(slot.launchKind)]);
    w.key("launchSource");
    w.value(RawValueNames<SlotLaunchSource>::names[std::size_t(slot.launchSource)]);
    w.key("launchValue");
    w.value(slot.launchValue);
    w.key("symbolName");
    w.value(slot.symbolName);
    w.endObject();
}

void writeFolder(Writer& w, const QuilloModel& folder)
{
    w.beginObject();
    w.key("createdAt");
    w.value(folder.createdAt);
    w.key("iconCornerRatio");
    w.value(folder.iconCornerRatio);
    w.key("iconScale");
    w.value(folder.iconScale);
    w.key("id");
    w.value(folder.id);
    w.key("isDemo");
    w.value(folder.isDemo);
    w.key("largeLayout");
    w.value(folder.largeLayout.rawName());
    w.key("layout");
    w.value(folder.smallLayout.rawName());
    w.key("mediumLayout");
    w.value(folder.mediumLayout.rawName());
    w.key("name");
    w.value(folder.name);
    w.key("showNames");
    w.value(folder.showNames);
    w.key("slots");
    w.beginArray();
    for (const SlotConfig& slot : folder.slots)
        writeSlot(w, slot);
    w.endArray();
    w.key("spacing");
    w.value(folder.spacing);
    w.key("theme");
    w.value(RawValueNames<FolderThemePreference>::names[std::size_t(folder.theme)]);
    w.key("updatedAt");
    w.value(folder.updatedAt);
    w.key("widgetMargin");
    w.value(folder.widgetMargin);
    w.endObject();
}

} // namespace

std::optional<QByteArray> FolderJson::encodeFolders(const QList<QuilloModel>& folders)
{
    Writer w;
    w.bytes.reserve(1024 + folders.size() * 16 * 1024);
    w.beginArray();
    for (const QuilloModel& folder : folders)
        writeFolder(w, folder);
    w.endArray();
    if (!w.ok)
        return std::nullopt;
    return w.bytes;
}
