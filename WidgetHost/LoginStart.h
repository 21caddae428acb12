#pragma once

#include <QByteArray>
#include <QString>

// Whether the widget host starts when the person logs in: the XDG autostart
// entry "<desktopFileId>.desktop" in $XDG_CONFIG_HOME/autostart that runs the
// host's program. A small file beside the placements remembers that the
// switch has been set once, by the host or by the person, so that the host
// never switches it on again after the person switched it off.
class LoginStart {
public:
    // The host's desktop-file ID, the same as its installed desktop entry.
    static constexpr const char* desktopFileId = "com.tovren.quillo.widgethost";

    LoginStart(QString program, QString autostartDirectory, QString choiceFile);
    // For `program`, in $XDG_CONFIG_HOME/autostart, the choice kept beside
    // the host's placement file.
    [[nodiscard]] static LoginStart forProgram(const QString& program);

    [[nodiscard]] QString entryPath() const;
    [[nodiscard]] static QByteArray entry(const QString& program);

    [[nodiscard]] bool isOn() const;
    // Writes or removes the entry and remembers that the switch was set;
    // false when the file could not be written or removed.
    bool setOn(bool on);
    // Switches on unless the switch was set before (an installed host's
    // first widget); whether it did.
    bool switchOnFirstTime();

private:
    QString m_program;
    QString m_autostartDirectory;
    QString m_choiceFile;
};
