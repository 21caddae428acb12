/*
 * Holds the fixed table of titles and symbols from which the slot editor builds its icon cells. A
 * slot stores only the symbol string, and a cell counts as selected when that string matches, so
 * changing a symbol here leaves slots that hold the old one without a selected cell. Titles can
 * change freely, since no stored value depends on them.
 */
#include "IconSymbolChoice.h"

const QList<IconSymbolChoice>& IconSymbolChoice::simpleIcons()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Each symbol must appear once, because it serves as the id.
    static const QList<IconSymbolChoice> icons{
        {QStringLiteral("聊天"), QStringLiteral("message.fill")},
        {QStringLiteral("付款"), QStringLiteral("creditcard.fill")},
        {QStringLiteral("购物"), QStringLiteral("bag.fill")},
        {QStringLiteral("音乐"), QStringLiteral("music.note")},
        {QStringLiteral("消息"), QStringLiteral("ellipsis.message.fill")},
        {QStringLiteral("地图"), QStringLiteral("map.fill")},
        {QStringLiteral("照片"), QStringLiteral("photo.fill")},
        {QStringLiteral("设置"), QStringLiteral("gearshape.fill")},
        {QStringLiteral("浏览器"), QStringLiteral("safari.fill")},
        {QStringLiteral("电话"), QStringLiteral("phone.fill")},
        {QStringLiteral("邮件"), QStringLiteral("envelope.fill")},
        {QStringLiteral("相机"), QStringLiteral("camera.fill")},
        {QStringLiteral("时钟"), QStringLiteral("clock.fill")},
        {QStringLiteral("日历"), QStringLiteral("calendar")},
        {QStringLiteral("笔记"), QStringLiteral("note.text")},
        {QStringLiteral("文件"), QStringLiteral("doc.fill")},
        {QStringLiteral("视频"), QStringLiteral("play.fill")},
        {QStringLiteral("游戏"), QStringLiteral("gamecontroller.fill")},
        {QStringLiteral("购物车"), QStringLiteral("cart.fill")},
        {QStringLiteral("钱包"), QStringLiteral("wallet.pass.fill")},
        {QStringLiteral("旅行"), QStringLiteral("airplane")},
        {QStringLiteral("交通"), QStringLiteral("train.side.front.car")},
        {QStringLiteral("工作"), QStringLiteral("briefcase.fill")},
        {QStringLiteral("家"), QStringLiteral("house.fill")},
    };
    return icons;
}
