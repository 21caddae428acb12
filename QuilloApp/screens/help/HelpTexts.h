#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the help page says around its content, which is HelpContent's.
struct HelpTexts {
    Q_GADGET
    QML_VALUE_TYPE(helpTexts)
    Q_PROPERTY(QString title MEMBER title CONSTANT)

public:
    QString title = QStringLiteral("添加与使用");
};
