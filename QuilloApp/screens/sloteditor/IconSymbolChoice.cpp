/*
 * Builds the fixed table of screen-reader titles and symbol names on the first call and hands out
 * that same table on later calls.
 */
#include "IconSymbolChoice.h"

#include "SlotEditorTexts.h"

const QList<IconSymbolChoice>& IconSymbolChoice::simpleIcons()
{
    // Needed while the list below is being filled; the first call initialises both statics once,
    // even if several threads arrive together.
    static const SlotEditorTexts texts;
    // The order here is the order of the cells in the editor. Each symbol is compared with a
    // slot's stored symbolName, so after changing a string here, a slot that holds the old one
    // matches no cell.
    static const QList<IconSymbolChoice> icons{
        {texts.chatSymbol, QStringLiteral("message.fill")},
        {texts.paymentSymbol, QStringLiteral("creditcard.fill")},
        {texts.shoppingSymbol, QStringLiteral("bag.fill")},
        {texts.musicSymbol, QStringLiteral("music.note")},
        {texts.messagesSymbol, QStringLiteral("ellipsis.message.fill")},
        {texts.mapsSymbol, QStringLiteral("map.fill")},
        {texts.photosSymbol, QStringLiteral("photo.fill")},
        {texts.settingsSymbol, QStringLiteral("gearshape.fill")},
        {texts.browserSymbol, QStringLiteral("safari.fill")},
        {texts.phoneSymbol, QStringLiteral("phone.fill")},
        {texts.mailSymbol, QStringLiteral("envelope.fill")},
        {texts.cameraSymbol, QStringLiteral("camera.fill")},
        {texts.clockSymbol, QStringLiteral("clock.fill")},
        {texts.calendarSymbol, QStringLiteral("calendar")},
        {texts.notesSymbol, QStringLiteral("note.text")},
        {texts.filesSymbol, QStringLiteral("doc.fill")},
        {texts.videosSymbol, QStringLiteral("play.fill")},
        {texts.gamesSymbol, QStringLiteral("gamecontroller.fill")},
        {texts.cartSymbol, QStringLiteral("cart.fill")},
        {texts.walletSymbol, QStringLiteral("wallet.pass.fill")},
        {texts.travelSymbol, QStringLiteral("airplane")},
        {texts.transitSymbol, QStringLiteral("train.side.front.car")},
        {texts.workSymbol, QStringLiteral("briefcase.fill")},
        {texts.homeSymbol, QStringLiteral("house.fill")},
    };
    // The list is static, so the reference stays valid after the call.
    return icons;
}
