#include "DesktopEntry.h"

#include <QFile>

#include <glib.h>

#include <algorithm>
#include <memory>

namespace {

const char* const group = G_KEY_FILE_DESKTOP_GROUP;

struct KeyFileFree {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

QString taken(gchar* text)
{
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

QString text(GKeyFile* file, const char* section, const char* key)
{
    return taken(g_key_file_get_string(file, section, key, nullptr));
}

// Names are Chinese whatever the process's locale is, as the menus of a
// Chinese desktop are: zh_CN, then zh, then the default. A value that is not
// UTF-8 counts as missing.
QString chinese(GKeyFile* file, const char* section, const char* key)
{
    return taken(g_key_file_get_locale_string(file, section, key, "zh_CN", nullptr));
}

QStringList list(GKeyFile* file, const char* section, const char* key)
{
    QStringList result;
    gchar** values = g_key_file_get_string_list(file, section, key, nullptr, nullptr);
    for (gchar** value = values; value && *value; ++value)
        result.append(QString::fromUtf8(*value));
    g_strfreev(values);
    return result;
}

bool flag(GKeyFile* file, const char* key)
{
    return g_key_file_get_boolean(file, group, key, nullptr);
}

std::optional<QString> program(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    gchar* found = g_find_program_in_path(QFile::encodeName(name).constData());
    if (!found)
        return std::nullopt;
    QString path = QFile::decodeName(found);
    g_free(found);
    return path;
}

std::optional<QStringList> arguments(const QString& command)
{
    gchar** argv = nullptr;
    if (!g_shell_parse_argv(command.toUtf8().constData(), nullptr, &argv, nullptr))
        return std::nullopt;
    QStringList result;
    for (gchar** each = argv; *each; ++each)
        result.append(QString::fromUtf8(*each));
    g_strfreev(argv);
    return result;
}

QString quoted(const QString& value)
{
    return taken(g_shell_quote(value.toUtf8().constData()));
}

// Icon=app.png is a common slip for the theme name "app"; the menus forgive it.
QString iconName(QString icon)
{
    if (icon.startsWith(QLatin1Char('/')))
        return icon;
    for (const char* extension : {".png", ".xpm", ".svg"})
        if (icon.endsWith(QLatin1String(extension)))
            icon.chop(4);
    return icon;
}

QList<DesktopEntry::Action> actionsOf(GKeyFile* file)
{
    QList<DesktopEntry::Action> result;
    for (const QString& id : list(file, group, "Actions")) {
        const QByteArray section = "Desktop Action " + id.toUtf8();
        DesktopEntry::Action action{id, chinese(file, section.constData(), "Name"),
                                    text(file, section.constData(), "Exec")};
        if (!id.isEmpty() && !action.name.isEmpty() && !action.exec.isEmpty())
            result.append(std::move(action));
    }
    return result;
}

// The field codes of the desktop entry format, for a start without files.
QString expanded(const QString& exec, const DesktopEntry& entry, const QString& path)
{
    QString result;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec.at(i) != QLatin1Char('%') || i + 1 == exec.size()) {
            result += exec.at(i);
            continue;
        }
        switch (exec.at(++i).unicode()) {
        case '%':
            result += QLatin1Char('%');
            break;
        case 'i':
            if (!entry.icon.isEmpty())
                result += QStringLiteral("--icon ") + quoted(entry.icon);
            break;
        case 'c':
            result += quoted(entry.name);
            break;
        case 'k':
            result += quoted(path);
            break;
        default: // %f %F %u %U and the deprecated ones: nothing to pass
            break;
        }
    }
    return result;
}

std::optional<QStringList> terminalPrefix()
{
    for (const char* terminal : {"x-terminal-emulator", "xterm"})
        if (const auto found = program(QLatin1String(terminal)))
            return QStringList{*found, QStringLiteral("-e")};
    return std::nullopt;
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray& bytes)
{
    const KeyFile file(g_key_file_new());
    if (!g_key_file_load_from_data(file.get(), bytes.constData(), gsize(bytes.size()), G_KEY_FILE_KEEP_TRANSLATIONS,
                                   nullptr) ||
        !g_key_file_has_group(file.get(), group))
        return std::nullopt;
    if (text(file.get(), group, "Type") != QLatin1String("Application") || flag(file.get(), "Hidden"))
        return std::nullopt;
    DesktopEntry entry;
    entry.name = chinese(file.get(), group, "Name");
    entry.exec = text(file.get(), group, "Exec");
    if (entry.name.isEmpty() || entry.exec.isEmpty())
        return std::nullopt;
    const QString tryExec = text(file.get(), group, "TryExec");
    if (!tryExec.isEmpty() && !program(tryExec))
        return std::nullopt;
    const auto argv = arguments(entry.exec);
    if (!argv || argv->isEmpty() || !program(argv->first()))
        return std::nullopt;
    entry.genericName = chinese(file.get(), group, "GenericName");
    entry.icon = iconName(chinese(file.get(), group, "Icon"));
    entry.workingDirectory = text(file.get(), group, "Path");
    entry.terminal = flag(file.get(), "Terminal");
    entry.noDisplay = flag(file.get(), "NoDisplay");
    entry.onlyShowIn = list(file.get(), group, "OnlyShowIn");
    entry.notShowIn = list(file.get(), group, "NotShowIn");
    entry.actions = actionsOf(file.get());
    return entry;
}

bool DesktopEntry::shownHere() const
{
    if (noDisplay)
        return false;
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'))) {
        if (onlyShowIn.contains(desktop))
            return true;
        if (notShowIn.contains(desktop))
            return false;
    }
    return onlyShowIn.isEmpty();
}

std::optional<QStringList> DesktopEntry::command(const QString& path, const QString& actionID) const
{
    QString line = exec;
    if (!actionID.isEmpty()) {
        const auto action =
            std::find_if(actions.begin(), actions.end(), [&](const Action& each) { return each.id == actionID; });
        if (action == actions.end())
            return std::nullopt;
        line = action->exec;
    }
    std::optional<QStringList> argv = arguments(expanded(line, *this, path));
    if (!argv || argv->isEmpty())
        return std::nullopt;
    const auto found = program(argv->first());
    if (!found)
        return std::nullopt;
    argv->first() = *found;
    if (!terminal)
        return argv;
    const auto prefix = terminalPrefix();
    if (!prefix)
        return std::nullopt;
    return *prefix + *argv;
}
