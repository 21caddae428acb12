/*
 * Switches start at login on and off by writing or deleting an autostart entry, whose existence on
 * disk is itself the state. A second file, of which only the existence counts, appears after the
 * first successful change in either direction and turns switchOnFirstTime into a no-op from then
 * on. Nothing is cached, so a query sees changes made to the files by other programs.
 */
#include "LoginStart.h"

#include "DesktopEntryText.h"
#include "DurableFile.h"
#include "PlacementStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

LoginStart::LoginStart(QString program, QString autostartDirectory, QString choiceFile)
    : m_program(std::move(program)), m_autostartDirectory(std::move(autostartDirectory)),
      m_choiceFile(std::move(choiceFile))
{
}

LoginStart LoginStart::forProgram(const QString& program)
{
    return LoginStart(
        program, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart"),
        QFileInfo(PlacementStore::defaultPath()).absolutePath() + QStringLiteral("/login-start-set"));
}

QString LoginStart::entryPath() const
{
    return m_autostartDirectory + QLatin1Char('/') + QLatin1String(desktopFileId) + QStringLiteral(".desktop");
}

QByteArray LoginStart::entry(const QString& program)
{
    // TryExec: a session skips the entry once the program is uninstalled.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quillo Widgets\n"
           "Name[zh_CN]=" +
           QStringLiteral("澄屿小组件").toUtf8() +
           "\n"
           "Exec=" +
           DesktopEntryText::execArgument(program) +
           "\n"
           "TryExec=" +
           DesktopEntryText::stringValue(program) +
           "\n"
           "Icon=com.tovren.quillo\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool LoginStart::isOn() const
{
    return QFileInfo::exists(entryPath());
}

bool LoginStart::setOn(bool on)
{
    // Switching off without an entry counts as success, so that choice is remembered too.
    // Switching on again rewrites the entry with the current program.
    const bool done = on ? QDir().mkpath(m_autostartDirectory) && DurableFile::replace(entryPath(), entry(m_program))
                         : !QFileInfo::exists(entryPath()) || QFile::remove(entryPath());
    // Written only after a successful change: if the first attempt fails, the file stays absent
    // and switchOnFirstTime can try again. A failure to write it does not change the result.
    if (done && !QFileInfo::exists(m_choiceFile) && QDir().mkpath(QFileInfo(m_choiceFile).absolutePath()))
        (void)DurableFile::replace(m_choiceFile, {});
    return done;
}

bool LoginStart::switchOnFirstTime()
{
    return !QFileInfo::exists(m_choiceFile) && setOn(true);
}
