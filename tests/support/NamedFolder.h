#pragma once

#include "QuilloModel.h"

// A blank folder of that name whose first `configured` slots are named
// "位置 N" and show one of a few symbols.
inline QuilloModel folderNamed(const QString& name, int configured)
{
    QuilloModel folder = QuilloModel::blank(name);
    static const char* symbols[] = {"message.fill", "creditcard.fill", "bag.fill", "music.note", "map.fill"};
    for (int i = 0; i < configured; ++i) {
        folder.slots[i].displayName = QStringLiteral("位置 %1").arg(i + 1);
        folder.slots[i].symbolName = QLatin1String(symbols[i % 5]);
    }
    return folder;
}
