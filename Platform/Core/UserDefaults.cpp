/*
 * Keeps settings in one INI file per bundle, opening a new QSettings on the path for each read or
 * write, so the object itself carries only the path.
 */
#include "UserDefaults.h"

#include "Bundle.h"

#include <QSettings>
#include <QStandardPaths>

UserDefaults::UserDefaults(QString path) : m_path(std::move(path)) {}

UserDefaults UserDefaults::standard()
{
    QString id = Bundle::main().identifier();
    // A slash would lead into another directory and a leading dot would make a hidden file, so
    // such identifiers share the name "defaults" with bundles that have none.
    if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
        id = QStringLiteral("defaults");
    return UserDefaults(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        QStringLiteral("/quillo/") + id + QStringLiteral(".conf"));
}

QVariant UserDefaults::value(const QString& key) const
{
    return QSettings(m_path, QSettings::IniFormat).value(key);
}

QString UserDefaults::string(const QString& key) const
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}

bool UserDefaults::setValue(const QString& key, const QVariant& value) const
{
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(key, value);
    // The write has to be attempted before status() can report that it failed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}
