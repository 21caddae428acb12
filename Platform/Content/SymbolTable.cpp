/*
 * Translates one set of symbol names into the ligature names that an icon font draws, using a
 * fixed table. Both public functions read the same hash, which is built on the first lookup and
 * not changed afterwards. A name without an entry still gets a drawable answer from `ligature`,
 * while `knows` tells whether the entry exists.
 */
#include "SymbolTable.h"

#include <QHash>

namespace {

const QHash<QString, QString>& table()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // as the hash is const, later lookups need no lock. Keys must stay unique: with a repeated key
    // the later entry would silently win.
    static const QHash<QString, QString> symbols{
        {QStringLiteral("airplane"), QStringLiteral("flight")},
        {QStringLiteral("app.fill"), QStringLiteral("apps")},
        {QStringLiteral("apps.iphone"), QStringLiteral("app_shortcut")},
        {QStringLiteral("bag.fill"), QStringLiteral("shopping_bag")},
        {QStringLiteral("briefcase.fill"), QStringLiteral("work")},
        {QStringLiteral("calendar"), QStringLiteral("calendar_today")},
        {QStringLiteral("camera.fill"), QStringLiteral("photo_camera")},
        {QStringLiteral("cart.fill"), QStringLiteral("shopping_cart")},
        {QStringLiteral("chevron.right"), QStringLiteral("chevron_right")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("history")},
        {QStringLiteral("clock.fill"), QStringLiteral("schedule")},
        {QStringLiteral("creditcard.fill"), QStringLiteral("credit_card")},
        {QStringLiteral("doc.fill"), QStringLiteral("description")},
        {QStringLiteral("ellipsis.message.fill"), QStringLiteral("sms")},
        {QStringLiteral("envelope.fill"), QStringLiteral("email")},
        {QStringLiteral("exclamationmark.circle.fill"), QStringLiteral("error")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("warning")},
        {QStringLiteral("folder.badge.gearshape"), QStringLiteral("folder_special")},
        {QStringLiteral("folder.badge.plus"), QStringLiteral("create_new_folder")},
        {QStringLiteral("folder.badge.questionmark"), QStringLiteral("folder_off")},
        {QStringLiteral("folder.fill"), QStringLiteral("folder")},
        {QStringLiteral("gamecontroller.fill"), QStringLiteral("sports_esports")},
        {QStringLiteral("gearshape.fill"), QStringLiteral("settings")},
        {QStringLiteral("house.fill"), QStringLiteral("home")},
        {QStringLiteral("info.circle"), QStringLiteral("info")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("list.bullet"), QStringLiteral("format_list_bulleted")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("search")},
        {QStringLiteral("map.fill"), QStringLiteral("map")},
        {QStringLiteral("message.fill"), QStringLiteral("chat")},
        {QStringLiteral("music.note"), QStringLiteral("music_note")},
        {QStringLiteral("note.text"), QStringLiteral("sticky_note_2")},
        {QStringLiteral("phone.fill"), QStringLiteral("phone")},
        {QStringLiteral("photo.fill"), QStringLiteral("photo")},
        {QStringLiteral("photo.on.rectangle"), QStringLiteral("photo_library")},
        {QStringLiteral("play.circle"), QStringLiteral("play_circle_outline")},
        {QStringLiteral("play.fill"), QStringLiteral("play_arrow")},
        {QStringLiteral("plus"), QStringLiteral("add")},
        {QStringLiteral("questionmark.circle.fill"), QStringLiteral("help")},
        {QStringLiteral("safari.fill"), QStringLiteral("explore")},
        {QStringLiteral("square.dashed"), QStringLiteral("crop_free")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("grid_view")},
        {QStringLiteral("train.side.front.car"), QStringLiteral("train")},
        {QStringLiteral("wallet.pass.fill"), QStringLiteral("account_balance_wallet")},
        {QStringLiteral("wifi.exclamationmark"), QStringLiteral("wifi_off")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("cancel")},
    };
    return symbols;
}

} // namespace

// Matching is exact and case-sensitive, with no attempt to strip suffixes. For example,
// "folder.fill" gives "folder", but plain "folder" is not a key and gives the fallback.
QString SymbolTable::ligature(const QString& symbolName)
{
    // The fallback string is built on every call, also when the name is found, because it is
    // passed as an argument.
    return table().value(symbolName, QString::fromLatin1(fallbackLigature));
}

// Ask this when a missing entry matters, because `ligature` returns a name in either case and does
// not report that it fell back. It tests the keys, not the ligatures: "gearshape.fill" is known,
// "settings" is not.
bool SymbolTable::knows(const QString& symbolName)
{
    return table().contains(symbolName);
}
