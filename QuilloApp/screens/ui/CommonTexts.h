/*
 * Supplies default wording as a value that QML can read and that C++ can build on the spot to copy
 * one field from, as SlotEditorTexts does for its shared labels.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts several screens share, so that each is written once.
struct CommonTexts {
    Q_GADGET
    QML_VALUE_TYPE(commonTexts)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)
    Q_PROPERTY(QString chooseApplication MEMBER chooseApplication CONSTANT)
    Q_PROPERTY(QString done MEMBER done CONSTANT)
    Q_PROPERTY(QString opensOnTap MEMBER opensOnTap CONSTANT)
    Q_PROPERTY(QString appName MEMBER appName CONSTANT)
    Q_PROPERTY(QString newFolder MEMBER newFolder CONSTANT)
    Q_PROPERTY(QString discardChanges MEMBER discardChanges CONSTANT)
    Q_PROPERTY(QString keepEditing MEMBER keepEditing CONSTANT)

public:
    QString cancel = QStringLiteral("取消");
    // The notes in SlotEditorTexts quote this label word for word, as they do `done`, so a change
    // here has to be made there too.
    QString chooseApplication = QStringLiteral("选择应用");
    QString done = QStringLiteral("完成");
    QString opensOnTap = QStringLiteral("点击后打开");
    QString appName = QStringLiteral("澄屿");
    QString newFolder = QStringLiteral("新建文件夹");
    QString discardChanges = QStringLiteral("放弃修改");
    QString keepEditing = QStringLiteral("继续编辑");
};
