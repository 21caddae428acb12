#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The words several screens say alike, so that they read the same
// everywhere.
struct CommonTexts {
    Q_GADGET
    QML_VALUE_TYPE(commonTexts)
    Q_PROPERTY(QString done MEMBER done CONSTANT)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)

public:
    QString done = QStringLiteral("完成");
    QString cancel = QStringLiteral("取消");
};
