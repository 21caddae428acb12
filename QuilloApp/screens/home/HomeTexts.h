#pragma once

#include "CommonTexts.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Every text of the home screen: its toolbar, the words above the cards,
// the cards, the shared-space warning, the notice of a kept copy and the
// panel shown while there is no folder.
struct HomeTexts {
    Q_GADGET
    QML_VALUE_TYPE(homeTexts)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString backups MEMBER backups CONSTANT)
    Q_PROPERTY(QString newFolder MEMBER newFolder CONSTANT)
    Q_PROPERTY(QString introTitle MEMBER introTitle CONSTANT)
    Q_PROPERTY(QString introText MEMBER introText CONSTANT)
    Q_PROPERTY(QString sharedSpaceWarningTitle MEMBER sharedSpaceWarningTitle CONSTANT)
    Q_PROPERTY(QString sharedSpaceWarningText MEMBER sharedSpaceWarningText CONSTANT)
    Q_PROPERTY(QString keptCopyTitle MEMBER keptCopyTitle CONSTANT)
    Q_PROPERTY(QString keptCopyText MEMBER keptCopyText CONSTANT)
    Q_PROPERTY(QString keptCopyDismiss MEMBER keptCopyDismiss CONSTANT)
    Q_PROPERTY(QString noFoldersTitle MEMBER noFoldersTitle CONSTANT)
    Q_PROPERTY(QString noFoldersText MEMBER noFoldersText CONSTANT)

public:
    QString title = CommonTexts{}.appName;
    QString backups = QStringLiteral("备份与迁移");
    QString newFolder = CommonTexts{}.newFolder;
    QString introTitle = QStringLiteral("把常用 App 放在一起");
    QString introText = QStringLiteral("在这里设置打开目标、图标与排布，保存后同步到桌面。");
    QString sharedSpaceWarningTitle = QStringLiteral("桌面暂时读不到文件夹");
    QString sharedSpaceWarningText = QStringLiteral("图标和配置可保存在本 App，但 App 包的 Entitlements.plist 没有列出 "
                                                    "App 群组，文件夹存在小组件读不到的私有目录。请重新"
                                                    "安装 Quillo 软件包，或使用随软件包安装的 Quillo.app。");
    QString keptCopyTitle = QStringLiteral("已保留一份旧的文件夹数据");
    QString keptCopyText =
        QStringLiteral("保存时替换了一份本 App 未读入的文件夹数据，原文件已留在下面的位置，它是纯文本 JSON "
                       "文件，可用文本编辑器打开，或运行 "
                       "quillo-tool check 加这个路径查看。");
    QString keptCopyDismiss = QStringLiteral("知道了");
    QString noFoldersTitle = QStringLiteral("创建你的第一个文件夹");
    QString noFoldersText = QStringLiteral("选择排布，点格子设置要打开的 App 和图标。");
    // The subtitle of the sample folder's card.
    QString demoSubtitle = QStringLiteral("示例 · 点此编辑成自己的文件夹");
    // The name of a folder made by "新建文件夹".
    QString newFolderName = QStringLiteral("新文件夹");

    [[nodiscard]] static QString configuredSubtitle(int slots) { return QStringLiteral("已设置 %1 个图标").arg(slots); }
    [[nodiscard]] static QString cardLabel(const QString& folder) { return QStringLiteral("编辑文件夹，") + folder; }
};
