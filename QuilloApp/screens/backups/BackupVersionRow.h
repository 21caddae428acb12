/*
 * Hands one kept version to QML as ready-made text; BackupsModel::refresh() fills the fields by
 * position, so their order must stay id, time, summary, accessibility label.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One version on the backups screen, as its row shows it.
struct BackupVersionRow {
    Q_GADGET
    QML_VALUE_TYPE(backupVersionRow)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString time MEMBER time CONSTANT)
    Q_PROPERTY(QString summary MEMBER summary CONSTANT)
    Q_PROPERTY(QString accessibilityLabel MEMBER accessibilityLabel CONSTANT)

public:
    QString id;
    QString time;
    QString summary;
    QString accessibilityLabel;

    // Compares field by field.
    friend bool operator==(const BackupVersionRow&, const BackupVersionRow&) = default;
};
