#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Everything the photo picker says.
struct PhotoPickerTexts {
    Q_GADGET
    QML_VALUE_TYPE(photoPickerTexts)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString loading MEMBER loading CONSTANT)
    Q_PROPERTY(QString emptyTitle MEMBER emptyTitle CONSTANT)

public:
    QString title = QStringLiteral("选择图片");
    QString loading = QStringLiteral("正在读取图片…");
    QString emptyTitle = QStringLiteral("没有图片");

    // A picture's cell, to a screen reader.
    Q_INVOKABLE QString pictureName(const QString& name) const { return QStringLiteral("图片 ") + name; }
    // Why the grid is empty, with the folder it looked in on a line of its own.
    Q_INVOKABLE QString emptyDescription(const QString& folder) const
    {
        return QStringLiteral("“图片”文件夹里还没有可用的图片。\n") + folder;
    }
};
