/*
 * Gives each open error its Chinese sentence for the person; a value outside the enum gives an
 * empty string.
 */
#include "SlotOpenError.h"

QString description(SlotOpenError error)
{
    switch (error) {
    case SlotOpenError::requiresApp:
        return QStringLiteral("请打开 Quillo 后重试。");
    case SlotOpenError::invalidPosition:
        return QStringLiteral("这个位置已不可用，请重新选择文件夹。");
    case SlotOpenError::cannotOpen:
        return QStringLiteral("未能打开。请确认目标 App 已安装，或检查快捷指令名称和链接。");
    }
    return {};
}
