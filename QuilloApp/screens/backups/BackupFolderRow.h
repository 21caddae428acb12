#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One folder of now on the backups screen, as the row exporting it shows it.
struct BackupFolderRow {
    Q_GADGET
    QML_VALUE_TYPE(backupFolderRow)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString accessibilityLabel MEMBER accessibilityLabel CONSTANT)

public:
    QString name;
    QString title;
    QString accessibilityLabel;

    friend bool operator==(const BackupFolderRow&, const BackupFolderRow&) = default;
};
