#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Everything the window's root view says: the tabs, the page of a folder
// that is gone, and the question before a shortcut link from elsewhere runs.
struct ContentTexts {
    Q_GADGET
    QML_VALUE_TYPE(contentTexts)
    Q_PROPERTY(QString foldersTab MEMBER foldersTab CONSTANT)
    Q_PROPERTY(QString helpTab MEMBER helpTab CONSTANT)
    Q_PROPERTY(QString missingFolderTitle MEMBER missingFolderTitle CONSTANT)
    Q_PROPERTY(QString missingFolderDescription MEMBER missingFolderDescription CONSTANT)
    Q_PROPERTY(QString shortcutLinkTitle MEMBER shortcutLinkTitle CONSTANT)
    Q_PROPERTY(QString shortcutLinkRun MEMBER shortcutLinkRun CONSTANT)

public:
    QString foldersTab = QStringLiteral("文件夹");
    QString helpTab = QStringLiteral("使用帮助");
    QString missingFolderTitle = QStringLiteral("文件夹不存在");
    QString missingFolderDescription = QStringLiteral("这个文件夹可能已经被删除了。");
    QString shortcutLinkTitle = QStringLiteral("运行快捷指令？");
    QString shortcutLinkRun = QStringLiteral("运行");

    // The sentence naming the shortcut, then the file's path on a line of its own.
    [[nodiscard]] static QString shortcutLinkMessage(const QString& name, const QString& path)
    {
        return QStringLiteral("另一个程序请求运行快捷指令“%1”。\n%2").arg(name, path);
    }
};
