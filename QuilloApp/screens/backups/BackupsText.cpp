/*
 * Words times and folder lists for the backups screen, in the same wording as the static functions
 * of these names in BackupsTexts.
 */
#include "BackupsText.h"

#include <QStringList>

namespace BackupsText {

QString time(const QDateTime& at)
{
    return at.toLocalTime().toString(QStringLiteral("yyyy年M月d日 HH:mm:ss"));
}

QString summary(const QList<QuilloModel>& folders)
{
    if (folders.isEmpty())
        return QStringLiteral("没有文件夹");
    QStringList parts;
    for (const QuilloModel& folder : folders)
        parts.append(QStringLiteral("%1（%2 个图标）").arg(folder.name).arg(folder.configuredSlotCount()));
    return parts.join(QStringLiteral("、"));
}

QString names(const QList<QuilloModel>& folders)
{
    // No folders give an empty string here; only summary() has a phrase for that.
    QStringList parts;
    for (const QuilloModel& folder : folders)
        parts.append(QStringLiteral("「%1」").arg(folder.name));
    return parts.join(QStringLiteral("、"));
}

} // namespace BackupsText
