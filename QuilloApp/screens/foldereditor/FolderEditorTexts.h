#pragma once

#include "CommonTexts.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Every text of the folder editor: its labels, notes, dialogs, the refusals
// of a drop and what a screen reader says.
struct FolderEditorTexts {
    Q_GADGET
    QML_VALUE_TYPE(folderEditorTexts)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)
    Q_PROPERTY(QString save MEMBER save CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString previewHeader MEMBER previewHeader CONSTANT)
    Q_PROPERTY(QString previewFooter MEMBER previewFooter CONSTANT)
    Q_PROPERTY(QString widgetSize MEMBER widgetSize CONSTANT)
    Q_PROPERTY(QString iconLayout MEMBER iconLayout CONSTANT)
    Q_PROPERTY(QString appearanceHeader MEMBER appearanceHeader CONSTANT)
    Q_PROPERTY(QString appearanceFooter MEMBER appearanceFooter CONSTANT)
    Q_PROPERTY(QString showNames MEMBER showNames CONSTANT)
    Q_PROPERTY(QString adjustAppearance MEMBER adjustAppearance CONSTANT)
    Q_PROPERTY(QString launchHeader MEMBER launchHeader CONSTANT)
    Q_PROPERTY(QString demoNote MEMBER demoNote CONSTANT)
    Q_PROPERTY(QString deleteFolder MEMBER deleteFolder CONSTANT)
    Q_PROPERTY(QString moveEarlier MEMBER moveEarlier CONSTANT)
    Q_PROPERTY(QString moveLater MEMBER moveLater CONSTANT)
    Q_PROPERTY(QString clearSlot MEMBER clearSlot CONSTANT)
    Q_PROPERTY(QString discardTitle MEMBER discardTitle CONSTANT)
    Q_PROPERTY(QString discardConfirm MEMBER discardConfirm CONSTANT)
    Q_PROPERTY(QString keepEditing MEMBER keepEditing CONSTANT)
    Q_PROPERTY(QString deleteConfirm MEMBER deleteConfirm CONSTANT)
    Q_PROPERTY(QString saveErrorTitle MEMBER saveErrorTitle CONSTANT)
    Q_PROPERTY(QString saveErrorMessage MEMBER saveErrorMessage CONSTANT)
    Q_PROPERTY(QString dropRefusalTitle MEMBER dropRefusalTitle CONSTANT)
    Q_PROPERTY(QString dropRefusalButton MEMBER dropRefusalButton CONSTANT)

public:
    QString cancel = CommonTexts{}.cancel;
    QString save = QStringLiteral("保存");
    QString newTitle = CommonTexts{}.newFolder;
    QString editTitle = QStringLiteral("编辑文件夹");
    QString name = QStringLiteral("文件夹名称");
    QString nameMissing = QStringLiteral("请填写文件夹名称。");
    QString previewHeader = QStringLiteral("组件预览");
    QString previewFooter = QStringLiteral("各尺寸按同一顺序显示图标。点格子设置图标和打开目标，保存后同步到桌面。");
    QString widgetSize = QStringLiteral("组件尺寸");
    QString smallSize = QStringLiteral("小号");
    QString mediumSize = QStringLiteral("中号");
    QString largeSize = QStringLiteral("大号");
    QString iconLayout = QStringLiteral("图标排布");
    QString appearanceHeader = QStringLiteral("排布与外观");
    QString appearanceFooter = QStringLiteral(
        "100% 为当前空间允许的最大图标。组件边距留在网格外侧，图标间距留在相邻图标之间。空间不足时会收紧间距。");
    QString showNames = QStringLiteral("显示图标名称");
    QString adjustAppearance = QStringLiteral("调整图标和边距");
    QString iconScale = QStringLiteral("图标大小");
    QString spacing = QStringLiteral("图标间距");
    QString widgetMargin = QStringLiteral("组件边距");
    QString iconCornerRatio = QStringLiteral("图标圆角");
    QString launchHeader = QStringLiteral("设置点击后打开什么");
    QString launchHowTo = QStringLiteral(
        "点上方格子，在「点击后打开」中选择常用 App、已有快捷指令或自定义链接。先用「测试打开」确认，再保存文件夹。");
    QString launchInApp =
        QStringLiteral("所有设置统一在 App 内修改。多个组件使用同一个文件夹时，会同步图标、排布与打开目标。");
    QString launchTest = QStringLiteral("保存后点击桌面图标测试打开效果。旧版桌面操作会保留，选择新目标并保存后替换。");
    QString demoNote = QStringLiteral("这是旧版示例。可直接修改；保存后成为你的文件夹。");
    QString deleteFolder = QStringLiteral("删除文件夹");
    // The menu of a preview cell.
    QString moveEarlier = QStringLiteral("移到前面");
    QString moveLater = QStringLiteral("移到后面");
    QString clearSlot = QStringLiteral("清空");
    QString unsetSlot = QStringLiteral("未设置");
    QString discardTitle = QStringLiteral("放弃未保存的修改？");
    QString discardConfirm = CommonTexts{}.discardChanges;
    QString keepEditing = CommonTexts{}.keepEditing;
    QString deleteConfirm = QStringLiteral("删除");
    QString saveErrorTitle = QStringLiteral("未能保存");
    QString saveErrorMessage = QStringLiteral("修改仍保留在当前页面。请检查设备存储空间后重试。");
    // Why a drop onto a slot set nothing.
    QString dropRefusalTitle = QStringLiteral("不能放到这里");
    QString dropRefusalButton = QStringLiteral("好");
    QString unsupportedDrop = QStringLiteral("这里只能放入应用、链接或图片。");
    QString foreignEntryDrop = QStringLiteral("这个启动器不是本机已安装的应用，也没有链接，不能放到这里。");
    QString pictureNotImported = QStringLiteral("未能导入这张图片。");

    [[nodiscard]] static QString deleteDialogTitle(const QString& folder)
    {
        return QStringLiteral("删除「") + folder + QStringLiteral("」？桌面上使用它的小组件需要重新选择文件夹。");
    }
    [[nodiscard]] static QString percent(int value) { return QString::number(value) + QStringLiteral("%"); }
    [[nodiscard]] static QString points(int value) { return QString::number(value) + QStringLiteral(" pt"); }
    // "3 行 × 3 列 · 9 个".
    [[nodiscard]] static QString layoutOption(const QString& layout, int slots)
    {
        return layout + QStringLiteral(" · ") + QString::number(slots) + QStringLiteral(" 个");
    }
    // `position` counts from 1.
    [[nodiscard]] static QString cellLabel(int position, const QString& name)
    {
        return QStringLiteral("编辑位置 ") + QString::number(position) + QStringLiteral("，") + name;
    }
};
