#pragma once

#include "QuilloModel.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What the backups screen says about folders and versions.
namespace BackupsText {

// "2026年5月4日 09:00:00", in the local time.
[[nodiscard]] QString time(const QDateTime& at);
// "工作（5 个图标）、家（3 个图标）", or "没有文件夹".
[[nodiscard]] QString summary(const QList<QuilloModel>& folders);
// The names alone: "「工作」、「家」".
[[nodiscard]] QString names(const QList<QuilloModel>& folders);

} // namespace BackupsText
