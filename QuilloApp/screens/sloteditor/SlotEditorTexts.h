/*
 * Holds fixed Chinese wording that QML reads as properties of a copyable value, plus functions
 * that fill a position, a folder or a shortcut into a sentence. Words shared with other screens
 * are copied from CommonTexts when an object is built; the rest are literals here. The static
 * functions are not invokable, so C++ has to call them and pass the result on, while useShortcut()
 * can be called from QML on an instance. The properties are declared CONSTANT, so a view is not
 * told if a field changes later.
 */
#pragma once

#include "CommonTexts.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Every text of the slot editor: its labels, notes, messages and what a
// screen reader says.
struct SlotEditorTexts {
    // The macro gives the struct a meta-object without making it a QObject, so it can be copied
    // but cannot have signals. It also leaves the access at private, which is why the fields need
    // `public:` again. A new text takes two entries, the property here and the field it names;
    // without the property QML cannot read it.
    Q_GADGET
    QML_VALUE_TYPE(slotEditorTexts)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)
    Q_PROPERTY(QString done MEMBER done CONSTANT)
    Q_PROPERTY(QString launchHeader MEMBER launchHeader CONSTANT)
    Q_PROPERTY(QString launchFooter MEMBER launchFooter CONSTANT)
    Q_PROPERTY(QString desktopAction MEMBER desktopAction CONSTANT)
    Q_PROPERTY(QString desktopActionNote MEMBER desktopActionNote CONSTANT)
    Q_PROPERTY(QString chooseApplication MEMBER chooseApplication CONSTANT)
    Q_PROPERTY(QString launchKind MEMBER launchKind CONSTANT)
    Q_PROPERTY(QString keepDesktopAction MEMBER keepDesktopAction CONSTANT)
    Q_PROPERTY(QString noTarget MEMBER noTarget CONSTANT)
    Q_PROPERTY(QString applicationKind MEMBER applicationKind CONSTANT)
    Q_PROPERTY(QString shortcutKind MEMBER shortcutKind CONSTANT)
    Q_PROPERTY(QString linkKind MEMBER linkKind CONSTANT)
    Q_PROPERTY(QString shortcutName MEMBER shortcutName CONSTANT)
    Q_PROPERTY(QString link MEMBER link CONSTANT)
    Q_PROPERTY(QString linkPlaceholder MEMBER linkPlaceholder CONSTANT)
    Q_PROPERTY(QString applicationNote MEMBER applicationNote CONSTANT)
    Q_PROPERTY(QString noTargetNote MEMBER noTargetNote CONSTANT)
    Q_PROPERTY(QString missingApplication MEMBER missingApplication CONSTANT)
    Q_PROPERTY(QString missingShortcutName MEMBER missingShortcutName CONSTANT)
    Q_PROPERTY(QString missingLink MEMBER missingLink CONSTANT)
    Q_PROPERTY(QString testLaunch MEMBER testLaunch CONSTANT)
    Q_PROPERTY(QString clearLaunchTarget MEMBER clearLaunchTarget CONSTANT)
    Q_PROPERTY(QString appearanceHeader MEMBER appearanceHeader CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString namePlaceholder MEMBER namePlaceholder CONSTANT)
    Q_PROPERTY(QString choosePhoto MEMBER choosePhoto CONSTANT)
    Q_PROPERTY(QString changePhoto MEMBER changePhoto CONSTANT)
    Q_PROPERTY(QString importing MEMBER importing CONSTANT)
    Q_PROPERTY(QString useSymbol MEMBER useSymbol CONSTANT)
    Q_PROPERTY(QString symbolSelected MEMBER symbolSelected CONSTANT)
    Q_PROPERTY(QString clearSlot MEMBER clearSlot CONSTANT)
    Q_PROPERTY(QString discardTitle MEMBER discardTitle CONSTANT)
    Q_PROPERTY(QString discardConfirm MEMBER discardConfirm CONSTANT)
    Q_PROPERTY(QString keepEditing MEMBER keepEditing CONSTANT)
    Q_PROPERTY(QString clearConfirm MEMBER clearConfirm CONSTANT)
    Q_PROPERTY(QString launchErrorTitle MEMBER launchErrorTitle CONSTANT)
    Q_PROPERTY(QString launchErrorMessage MEMBER launchErrorMessage CONSTANT)
    Q_PROPERTY(QString importErrorTitle MEMBER importErrorTitle CONSTANT)
    Q_PROPERTY(QString importErrorMessage MEMBER importErrorMessage CONSTANT)
    Q_PROPERTY(QString applicationIconErrorTitle MEMBER applicationIconErrorTitle CONSTANT)
    Q_PROPERTY(QString applicationIconErrorMessage MEMBER applicationIconErrorMessage CONSTANT)
    Q_PROPERTY(QString chatSymbol MEMBER chatSymbol CONSTANT)
    Q_PROPERTY(QString paymentSymbol MEMBER paymentSymbol CONSTANT)
    Q_PROPERTY(QString shoppingSymbol MEMBER shoppingSymbol CONSTANT)
    Q_PROPERTY(QString musicSymbol MEMBER musicSymbol CONSTANT)
    Q_PROPERTY(QString messagesSymbol MEMBER messagesSymbol CONSTANT)
    Q_PROPERTY(QString mapsSymbol MEMBER mapsSymbol CONSTANT)
    Q_PROPERTY(QString photosSymbol MEMBER photosSymbol CONSTANT)
    Q_PROPERTY(QString settingsSymbol MEMBER settingsSymbol CONSTANT)
    Q_PROPERTY(QString browserSymbol MEMBER browserSymbol CONSTANT)
    Q_PROPERTY(QString phoneSymbol MEMBER phoneSymbol CONSTANT)
    Q_PROPERTY(QString mailSymbol MEMBER mailSymbol CONSTANT)
    Q_PROPERTY(QString cameraSymbol MEMBER cameraSymbol CONSTANT)
    Q_PROPERTY(QString clockSymbol MEMBER clockSymbol CONSTANT)
    Q_PROPERTY(QString calendarSymbol MEMBER calendarSymbol CONSTANT)
    Q_PROPERTY(QString notesSymbol MEMBER notesSymbol CONSTANT)
    Q_PROPERTY(QString filesSymbol MEMBER filesSymbol CONSTANT)
    Q_PROPERTY(QString videosSymbol MEMBER videosSymbol CONSTANT)
    Q_PROPERTY(QString gamesSymbol MEMBER gamesSymbol CONSTANT)
    Q_PROPERTY(QString cartSymbol MEMBER cartSymbol CONSTANT)
    Q_PROPERTY(QString walletSymbol MEMBER walletSymbol CONSTANT)
    Q_PROPERTY(QString travelSymbol MEMBER travelSymbol CONSTANT)
    Q_PROPERTY(QString transitSymbol MEMBER transitSymbol CONSTANT)
    Q_PROPERTY(QString workSymbol MEMBER workSymbol CONSTANT)
    Q_PROPERTY(QString homeSymbol MEMBER homeSymbol CONSTANT)

public:
    // The temporary CommonTexts lives only for this initializer, but the QString copied from it is
    // a value of its own and stays valid. A new wording of the shared text reaches this field
    // without an edit here.
    QString cancel = CommonTexts{}.cancel;
    QString done = CommonTexts{}.done;
    QString launchHeader = CommonTexts{}.opensOnTap;
    // The button is quoted as plain text rather than taken from `done`, so a new wording of
    // CommonTexts::done has to be repeated here and in appearanceFooter().
    QString launchFooter =
        QStringLiteral("点「完成」后保存文件夹，桌面会使用这里设置的打开目标。以后也在 App 内修改。");
    QString desktopAction = QStringLiteral("沿用旧版桌面设置");
    // Makes two promises that saving has to match: changing only the name or icon keeps a bound
    // desktop action, and a new target applies to every widget that uses the folder.
    QString desktopActionNote = QStringLiteral(
        "若此位置已绑定桌面操作，只修改名称和图标会保留它。选择新的打开目标后，所有使用这个文件夹的组件会共用新设置。");
    QString chooseApplication = CommonTexts{}.chooseApplication;
    QString launchKind = QStringLiteral("打开方式");
    QString keepDesktopAction = QStringLiteral("保留原操作");
    // Neither this choice nor keepDesktopAction has a message for missing input; those below cover
    // only an application, a shortcut name and a link.
    QString noTarget = QStringLiteral("暂不设置");
    QString applicationKind = QStringLiteral("应用");
    QString shortcutKind = QStringLiteral("快捷指令");
    QString linkKind = QStringLiteral("自定义链接");
    QString shortcutName = QStringLiteral("快捷指令名称");
    QString link = QStringLiteral("应用链接");
    QString linkPlaceholder = QStringLiteral("例如 weixin:// 或 https://…");
    QString applicationNote = QStringLiteral("点「选择应用」设置打开目标，无需填写链接。");
    QString noTargetNote = QStringLiteral("点「选择应用」，按名称搜索即可，也会自动设置应用图标。");
    QString missingApplication = QStringLiteral("请选择要打开的应用。");
    QString missingShortcutName = QStringLiteral("请填写快捷指令名称。");
    QString missingLink = QStringLiteral("请填写完整链接，例如 weixin:// 或 https://example.com。");
    QString testLaunch = QStringLiteral("测试打开");
    QString clearLaunchTarget = QStringLiteral("清除打开目标");
    QString appearanceHeader = QStringLiteral("名称与图标");
    QString name = QStringLiteral("名称");
    QString namePlaceholder = QStringLiteral("名称，例如微信");
    QString choosePhoto = QStringLiteral("从相册选择图标");
    QString changePhoto = QStringLiteral("更换图标");
    QString importing = QStringLiteral("正在导入图标…");
    QString useSymbol = QStringLiteral("使用简洁图标");
    QString symbolSelected = QStringLiteral("已选");
    QString clearSlot = QStringLiteral("清空这个位置");
    QString discardTitle = QStringLiteral("放弃这个位置的修改？");
    QString discardConfirm = CommonTexts{}.discardChanges;
    QString keepEditing = CommonTexts{}.keepEditing;
    QString clearConfirm = QStringLiteral("清空");
    QString launchErrorTitle = QStringLiteral("未能打开");
    // One message serves all three kinds of target, so it names each cause to check: an app that
    // is not installed, a wrong shortcut name or a wrong link.
    QString launchErrorMessage = QStringLiteral("请确认目标 App 已安装，或快捷指令名称、链接填写正确。");
    QString importErrorTitle = QStringLiteral("图标导入失败");
    // Tells the person that the old icon is unchanged, which holds only if the slot's icon is
    // replaced after the new image has been both read and saved.
    QString importErrorMessage = QStringLiteral("图片未能读取或保存。原来的图标没有改变，请换一张图片重试。");
    QString applicationIconErrorTitle = QStringLiteral("应用图标暂不可用");
    // Says that the application is already chosen, so it fits only where a failed icon lookup
    // leaves the new target in place.
    QString applicationIconErrorMessage =
        QStringLiteral("应用已选好，暂未能读取图标。你可以重新选择这个应用，或从相册设置图标。");
    // The names of the simple icons.
    QString chatSymbol = QStringLiteral("聊天");
    QString paymentSymbol = QStringLiteral("付款");
    QString shoppingSymbol = QStringLiteral("购物");
    QString musicSymbol = QStringLiteral("音乐");
    QString messagesSymbol = QStringLiteral("消息");
    QString mapsSymbol = QStringLiteral("地图");
    QString photosSymbol = QStringLiteral("照片");
    QString settingsSymbol = QStringLiteral("设置");
    QString browserSymbol = QStringLiteral("浏览器");
    QString phoneSymbol = QStringLiteral("电话");
    QString mailSymbol = QStringLiteral("邮件");
    QString cameraSymbol = QStringLiteral("相机");
    QString clockSymbol = QStringLiteral("时钟");
    QString calendarSymbol = QStringLiteral("日历");
    QString notesSymbol = QStringLiteral("笔记");
    QString filesSymbol = QStringLiteral("文件");
    QString videosSymbol = QStringLiteral("视频");
    QString gamesSymbol = QStringLiteral("游戏");
    // Kept distinct from shoppingSymbol, 购物车 against 购物: two symbols with the same word could not
    // be told apart by ear.
    QString cartSymbol = QStringLiteral("购物车");
    QString walletSymbol = QStringLiteral("钱包");
    QString travelSymbol = QStringLiteral("旅行");
    QString transitSymbol = QStringLiteral("交通");
    QString workSymbol = QStringLiteral("工作");
    QString homeSymbol = QStringLiteral("家");

    // `position` counts from 1.
    [[nodiscard]] static QString title(int position) { return QStringLiteral("位置 %1").arg(position); }
    // Counts from 1 as title() does, so a zero-based index needs 1 added first. No range is
    // checked: 0 would be printed as 位置 0.
    [[nodiscard]] static QString appearanceFooter(int position)
    {
        return QStringLiteral("这些设置决定位置 %1 的外观。点「完成」返回文件夹，最后点「保存」同步到桌面。")
            .arg(position);
    }
    [[nodiscard]] static QString clearDialogTitle(int position)
    {
        // The number replaces %1, so position 3 asks 清空位置 3 的图标与启动设置？
        return QStringLiteral("清空位置 %1 的图标与启动设置？").arg(position);
    }
    // `folder` as a person reads it.
    [[nodiscard]] static QString shortcutNote(const QString& folder)
    {
        // The two literals join into one before arg() runs. The folder is inserted once and the
        // result is not scanned again, so a `%1` inside its path stays as it is.
        return QStringLiteral(
                   "名称须与快捷指令文件夹 %1 中的文件名完全一致（不含 .desktop）；可先在那里创建同名的可执行脚本或 "
                   ".desktop 文件，再填写名称。")
            .arg(folder);
    }
    Q_INVOKABLE QString useShortcut(const QString& shortcut) const
    {
        // Concatenation needs no placeholder, so a percent sign in the shortcut's name has no
        // special meaning. 备份 gives 使用快捷指令 备份; an empty name leaves the prefix with its trailing
        // space.
        return QStringLiteral("使用快捷指令 ") + shortcut;
    }
};
