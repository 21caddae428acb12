/*
 * Holds the picker's wording as default member values, so a default-constructed instance is
 * complete and no setup call is needed. QML reads the texts through constant properties, while the
 * picker's model builds short-lived instances for labels it returns itself.
 */
#pragma once

#include "CommonTexts.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Every text of the application picker: its labels, its messages and what a
// screen reader says.
struct ApplicationPickerTexts {
    // A text needs both a member and a property line here to reach QML. manualCategory has only
    // the member, because it is read in C++ when a typed entry is built.
    Q_GADGET
    QML_VALUE_TYPE(applicationPickerTexts)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString cancel MEMBER cancel CONSTANT)
    Q_PROPERTY(QString manualEntry MEMBER manualEntry CONSTANT)
    Q_PROPERTY(QString sources MEMBER sources CONSTANT)
    Q_PROPERTY(QString installedSource MEMBER installedSource CONSTANT)
    Q_PROPERTY(QString bundledSource MEMBER bundledSource CONSTANT)
    Q_PROPERTY(QString storeSource MEMBER storeSource CONSTANT)
    Q_PROPERTY(QString searchPlaceholder MEMBER searchPlaceholder CONSTANT)
    Q_PROPERTY(QString clearSearch MEMBER clearSearch CONSTANT)
    Q_PROPERTY(QString switchToList MEMBER switchToList CONSTANT)
    Q_PROPERTY(QString switchToGrid MEMBER switchToGrid CONSTANT)
    Q_PROPERTY(QString readingInstalled MEMBER readingInstalled CONSTANT)
    Q_PROPERTY(QString noInstalledMatch MEMBER noInstalledMatch CONSTANT)
    Q_PROPERTY(QString noCatalogMatch MEMBER noCatalogMatch CONSTANT)
    Q_PROPERTY(QString storeRegion MEMBER storeRegion CONSTANT)
    Q_PROPERTY(QString china MEMBER china CONSTANT)
    Q_PROPERTY(QString unitedStates MEMBER unitedStates CONSTANT)
    Q_PROPERTY(QString search MEMBER search CONSTANT)
    Q_PROPERTY(QString storeIdleTitle MEMBER storeIdleTitle CONSTANT)
    Q_PROPERTY(QString storeIdleDescription MEMBER storeIdleDescription CONSTANT)
    Q_PROPERTY(QString searching MEMBER searching CONSTANT)
    Q_PROPERTY(QString searchFailedTitle MEMBER searchFailedTitle CONSTANT)
    Q_PROPERTY(QString searchFailedDescription MEMBER searchFailedDescription CONSTANT)
    Q_PROPERTY(QString noStoreMatchTitle MEMBER noStoreMatchTitle CONSTANT)
    Q_PROPERTY(QString noStoreMatchDescription MEMBER noStoreMatchDescription CONSTANT)
    Q_PROPERTY(QString installed MEMBER installed CONSTANT)
    Q_PROPERTY(QString storePage MEMBER storePage CONSTANT)
    Q_PROPERTY(QString back MEMBER back CONSTANT)
    Q_PROPERTY(QString manualTitle MEMBER manualTitle CONSTANT)
    Q_PROPERTY(QString manualName MEMBER manualName CONSTANT)
    Q_PROPERTY(QString manualIdentifier MEMBER manualIdentifier CONSTANT)
    Q_PROPERTY(QString chooseManual MEMBER chooseManual CONSTANT)

public:
    // This title and the cancel label come from CommonTexts, so their wording is changed there and
    // not here.
    QString title = CommonTexts{}.chooseApplication;
    QString cancel = CommonTexts{}.cancel;
    QString manualEntry = QStringLiteral("手动添加");
    QString sources = QStringLiteral("应用来源");
    // The three sources' tabs.
    QString installedSource = QStringLiteral("本机");
    // The model's sourceLabels returns these three labels in the order of its Source enum, which
    // does not depend on the order of the members here.
    QString bundledSource = QStringLiteral("常用");
    QString storeSource = QStringLiteral("App Store");
    // The search field and its buttons.
    QString searchPlaceholder = QStringLiteral("搜索应用");
    QString clearSearch = QStringLiteral("清除搜索");
    // Both labels name the result of pressing the button, so this one is used while the grid is
    // showing.
    QString switchToList = QStringLiteral("切换到列表");
    QString switchToGrid = QStringLiteral("切换到网格");
    // The installed applications' and the catalog's pages.
    QString readingInstalled = QStringLiteral("正在读取本机应用…");
    // The installed list is also empty while it is still being read, so installedLoading has to be
    // checked before an empty list is taken to mean no match.
    QString noInstalledMatch = QStringLiteral("没有匹配的本机应用");
    QString noCatalogMatch = QStringLiteral("没有匹配的常用应用");
    // The App Store page.
    QString storeRegion = QStringLiteral("App Store 地区");
    // The region names are only titles. countries() pairs them with "cn" and "us", and those codes
    // are what a search receives, so rewording a title does not affect searching.
    QString china = QStringLiteral("中国大陆");
    QString unitedStates = QStringLiteral("美国");
    QString search = QStringLiteral("搜索");
    QString storeIdleTitle = QStringLiteral("搜索 App Store");
    // Asks for a name first, in line with searchAllowed, which stays false while the query is
    // blank.
    QString storeIdleDescription = QStringLiteral("输入应用名称并点搜索。");
    QString searching = QStringLiteral("正在搜索应用…");
    // Failure and an empty result are separate outcomes with separate advice: this pair points to
    // the network, the next to another name or region.
    QString searchFailedTitle = QStringLiteral("暂时无法搜索");
    QString searchFailedDescription = QStringLiteral("请检查网络后重新搜索。");
    QString noStoreMatchTitle = QStringLiteral("没有找到匹配应用");
    QString noStoreMatchDescription = QStringLiteral("试试其他名称或商店地区。");
    // A result cell.
    QString installed = QStringLiteral("已安装");
    // Belongs to openStorePage; a cell with an empty storeURL has no page to open.
    QString storePage = QStringLiteral("在 App Store 查看");
    // The page for an entry typed by hand.
    QString back = QStringLiteral("‹ 返回");
    QString manualTitle = QStringLiteral("手动添加应用");
    QString manualName = QStringLiteral("应用名称");
    // The example only illustrates the form. What is accepted is decided by
    // LaunchURLBuilder::normalizedApplicationIdentifier.
    QString manualIdentifier = QStringLiteral("应用标识，例如 com.example.app");
    QString chooseManual = QStringLiteral("选择此应用");
    // The category of an entry typed by hand.
    QString manualCategory = QStringLiteral("应用");

    // What a screen reader says for a catalog entry installed here.
    Q_INVOKABLE QString installedName(const QString& name) const { return name + QStringLiteral("，已安装"); }
};
