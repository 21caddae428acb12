/*
 * Supplies the wording of the backups screen, from fixed labels to sentences built from names,
 * times and counts. QML reads the labels declared as properties; the chooser titles, questions and
 * notices are plain members that BackupsModel reads and passes on in its own properties. time(),
 * summary() and names() make the pieces, and the message functions set those pieces into
 * sentences, so they expect text that is already formatted.
 */
#pragma once

#include "QuilloModel.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Everything the backups screen says.
struct BackupsTexts {
    // Only members listed here can be read from QML; a new label needs a property as well as its
    // field.
    Q_GADGET
    QML_VALUE_TYPE(backupsTexts)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString doneDescription MEMBER doneDescription CONSTANT)
    Q_PROPERTY(QString moveHeader MEMBER moveHeader CONSTANT)
    Q_PROPERTY(QString moveFooter MEMBER moveFooter CONSTANT)
    Q_PROPERTY(QString exportAll MEMBER exportAll CONSTANT)
    Q_PROPERTY(QString importFile MEMBER importFile CONSTANT)
    Q_PROPERTY(QString versionsHeader MEMBER versionsHeader CONSTANT)
    Q_PROPERTY(QString versionsFooter MEMBER versionsFooter CONSTANT)
    Q_PROPERTY(QString noVersions MEMBER noVersions CONSTANT)

public:
    QString title = QStringLiteral("备份与迁移");
    QString doneDescription = QStringLiteral("完成，回到文件夹");
    QString moveHeader = QStringLiteral("带到另一台电脑");
    // importMessage() repeats the promise that imported folders come after the existing ones, so
    // the two must keep agreeing.
    QString moveFooter =
        QStringLiteral("导出的 .quillo 文件包含文件夹和它们的图标。导入会把文件夹加在现有文件夹之后。");
    QString exportAll = QStringLiteral("导出全部文件夹…");
    QString importFile = QStringLiteral("导入 .quillo 文件…");
    QString versionsHeader = QStringLiteral("自动备份");
    // The 20 and the 30 are plain text, not computed from the rule that prunes backups.
    QString versionsFooter = QStringLiteral("每次保存都会留下被替换的版本：最近的 20 "
                                            "个，以及最近 30 天里每天最早的一个。恢复也是一次保存，现在的文件夹会同样"
                                            "留作备份。");
    QString noVersions = QStringLiteral("还没有备份。保存一次文件夹后，这里会出现之前的版本。");

    // The file chooser's.
    QString fileType = QStringLiteral("澄屿文件夹");
    // Offered as the file name when all folders are exported; a single folder offers its own name.
    QString allFoldersFileName = QStringLiteral("澄屿文件夹");
    QString exportTitle = QStringLiteral("导出文件夹");
    QString importTitle = QStringLiteral("导入文件夹");

    // The questions, and what a notice says.
    QString restoreQuestion = QStringLiteral("恢复这个版本？");
    QString restore = QStringLiteral("恢复");
    QString restoreFailed = QStringLiteral("无法恢复");
    // The store answers a restore with a plain yes or no, so one message names both possible
    // causes.
    QString restoreFailedMessage =
        QStringLiteral("这个版本没能恢复：备份可能已被删除，或者文件夹无法写入。现在的文件夹没有改变。");
    QString restored = QStringLiteral("已恢复");
    QString exportFailed = QStringLiteral("无法导出");
    // BackupsModel::writeExport() picks this one when there is content that could not be encoded,
    // and the next when there is no content at all.
    QString exportTooLarge = QStringLiteral("文件夹太大，放不进一个导出文件。");
    QString exportFolderGone = QStringLiteral("这个文件夹已经不存在了。");
    QString exported = QStringLiteral("已导出");
    QString importFailed = QStringLiteral("无法导入");
    QString import = QStringLiteral("导入");
    QString imported = QStringLiteral("已导入");

    // "2026年5月4日 09:00:00", in the local time.
    [[nodiscard]] static QString time(const QDateTime& at)
    {
        // Month and day are not padded, the clock is: 01:05:09 UTC on May 4 reads 2026年5月4日
        // 09:05:09 at UTC+8.
        return at.toLocalTime().toString(QStringLiteral("yyyy年M月d日 HH:mm:ss"));
    }
    // "工作（5 个图标）、家（3 个图标）", or "没有文件夹".
    [[nodiscard]] static QString summary(const QList<QuilloModel>& folders)
    {
        // Joining no parts would leave an empty string, and the sentences around it a gap.
        if (folders.isEmpty())
            return QStringLiteral("没有文件夹");
        QStringList parts;
        for (const QuilloModel& folder : folders)
            parts.append(QStringLiteral("%1（%2 个图标）").arg(folder.name).arg(folder.configuredSlotCount()));
        return parts.join(QStringLiteral("、"));
    }
    // The names alone: "「工作」、「家」".
    [[nodiscard]] static QString names(const QList<QuilloModel>& folders)
    {
        // No folders give an empty string; there is no phrase for that case as in summary().
        QStringList parts;
        for (const QuilloModel& folder : folders)
            parts.append(QStringLiteral("「%1」").arg(folder.name));
        return parts.join(QStringLiteral("、"));
    }
    [[nodiscard]] static QString restoreVersion(const QString& time, const QString& summary)
    {
        // Both values go in with one arg() call, so a folder name that holds "%1" is kept as it is
        // and not filled in.
        return QStringLiteral("恢复 %1 的版本：%2").arg(time, summary);
    }
    [[nodiscard]] static QString exportFolder(const QString& name) { return QStringLiteral("导出「%1」…").arg(name); }
    [[nodiscard]] static QString exportFolderDescription(const QString& name)
    {
        // The accessibility wording of exportFolder(), without the ellipsis.
        return QStringLiteral("导出文件夹「%1」").arg(name);
    }
    [[nodiscard]] static QString restoreMessage(const QString& time, const QString& summary)
    {
        return QStringLiteral("文件夹将换成 %1 的版本：%2。现在的文件夹会另存为一个备份。").arg(time, summary);
    }
    [[nodiscard]] static QString restoredMessage(const QString& time)
    {
        return QStringLiteral("已恢复 %1 的版本。").arg(time);
    }
    [[nodiscard]] static QString cannotWrite(const QString& fileName)
    {
        return QStringLiteral("无法写入“%1”。").arg(fileName);
    }
    [[nodiscard]] static QString exportedMessage(const QString& names, const QString& fileName)
    {
        return QStringLiteral("%1 已存到“%2”。").arg(names, fileName);
    }
    [[nodiscard]] static QString importQuestion(qsizetype count)
    {
        return QStringLiteral("导入 %1 个文件夹？").arg(count);
    }
    [[nodiscard]] static QString importMessage(const QString& fileName, const QString& names)
    {
        // The file name comes first, the folder names second; both are strings, so swapped
        // arguments would still compile.
        return QStringLiteral("“%1”中的 %2 将加在现有文件夹之后，现有文件夹不会改变。").arg(fileName, names);
    }
    [[nodiscard]] static QString importedMessage(qsizetype count, const QString& names)
    {
        // The count goes in first and the names last, so a "%1" inside a folder name is not
        // replaced by the count.
        return QStringLiteral("已导入 %1 个文件夹：%2。").arg(count).arg(names);
    }
};
