#pragma once

#include <QString>
#include <QVariant>

// The app's user defaults: small settings kept across launches in
// $XDG_CONFIG_HOME/quillo/<bundle id>.conf.
class UserDefaults {
public:
    explicit UserDefaults(QString path);

    // The defaults of this process's bundle.
    [[nodiscard]] static UserDefaults standard();

    // The stored value, or an invalid QVariant when there is none.
    [[nodiscard]] QVariant value(const QString& key) const;
    [[nodiscard]] QString string(const QString& key) const;
    // Stores the value at once; false when it could not be written.
    bool setValue(const QString& key, const QVariant& value) const;

    [[nodiscard]] QString path() const { return m_path; }

private:
    QString m_path;
};
