#include "SlotTaps.h"

#include "ContentLayout.h"
#include "QuilloWidgetBundle.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <csignal>
#include <unistd.h>

QPoint slotCentre(const QuilloModel& folder, WidgetKit::WidgetFamily family, int index)
{
    Content::Environment drawn;
    drawn.widgetFamily = family;
    // The point comes from laying the widget out again at the family's size, so it follows layout
    // changes.
    const ContentLayout layout(QuilloWidget27::content({QDateTime::currentDateTimeUtc(), {}, folder, false}),
                               WidgetKit::displaySize(family), drawn);
    if (index >= layout.buttons().size())
        return {-1, -1};
    return layout.buttons()[index].rect.center().toPoint();
}

SlotConfig targetSlot(const QString& name, SlotLaunchKind kind, const QString& value)
{
    SlotConfig result = SlotConfig::blank();
    result.displayName = name;
    result.symbolName = QStringLiteral("star.fill");
    result.launchKind = kind;
    result.launchValue = value;
    return result;
}

void writeScript(const QString& path, const QByteArray& body)
{
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

void logOpenedLinks(QProcessEnvironment& environment, const QString& directory, const QString& log)
{
    // The script puts each argument on a line of its own and appends, so links from several taps
    // accumulate in order.
    writeScript(directory + QStringLiteral("/xdg-open"), "printf '%s\\n' \"$@\" >> '" + QFile::encodeName(log) + "'");
    environment.insert(QStringLiteral("PATH"),
                       directory + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
}

void endAppsOf(const QByteArray& runtimeDirectory)
{
    const QString app = QCoreApplication::applicationDirPath() + QStringLiteral("/quillo");
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        // Entries that are not processes have no exe link and drop out here too.
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) != app)
            continue;
        // The environment is a list of NUL-separated entries. Comparing whole entries keeps a
        // directory ending in "run1" from matching one ending in "run10". SIGTERM only asks: the
        // process may still be running on return.
        QFile variables(QStringLiteral("/proc/%1/environ").arg(pid));
        if (variables.open(QIODevice::ReadOnly) &&
            variables.readAll().split('\0').contains("XDG_RUNTIME_DIR=" + runtimeDirectory))
            ::kill(pid_t(pid.toInt()), SIGTERM);
    }
}
