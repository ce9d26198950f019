/*
 * Translates dotted symbol names into the ligature text an icon font draws, using one fixed hash
 * that is built on first use and not changed afterwards. Lookup, membership test and name listing
 * all read that same hash, so a row added to it shows up in all three without further edits. A
 * name outside the hash still yields drawable text, because the lookup ends in the fallback
 * ligature. Nothing here loads the font or checks that it has a given ligature; the family name
 * comes from AppFont.
 */
#include "Icons.h"

#include "AppFont.h"

#include <QHash>

namespace {
// Returns a reference to the function's own static hash, so callers share one copy and may keep
// the reference while the program runs. Being const, it can be read from several threads without a
// lock.
const QHash<QString, QString> &table()
{
    // Built once, on the first call, even if several threads arrive together. Keys must be unique:
    // with two rows for one key, QHash keeps the later. Values may repeat: bubble.left and
    // bubble.right both give chat_bubble_outline, so a ligature cannot be turned back into one
    // symbol name.
    static const QHash<QString, QString> t = {
        // tabs
        {QStringLiteral("sparkles"), QStringLiteral("auto_awesome")},
        {QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("forum")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("grid_view")},
        {QStringLiteral("person.crop.circle"), QStringLiteral("account_circle")},
        // pictures, empty states
        {QStringLiteral("photo"), QStringLiteral("image")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("leaf"), QStringLiteral("eco")},
        {QStringLiteral("wind"), QStringLiteral("air")},
        {QStringLiteral("shippingbox"), QStringLiteral("inventory_2")},
        {QStringLiteral("paintpalette"), QStringLiteral("palette")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("search")},
        {QStringLiteral("trophy"), QStringLiteral("emoji_events")},
        // actions and marks
        {QStringLiteral("plus"), QStringLiteral("add")},
        {QStringLiteral("checkmark"), QStringLiteral("check")},
        {QStringLiteral("xmark"), QStringLiteral("close")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("cancel")},
        {QStringLiteral("trash"), QStringLiteral("delete")},
        {QStringLiteral("chevron.left"), QStringLiteral("chevron_left")},
        {QStringLiteral("chevron.right"), QStringLiteral("chevron_right")},
        {QStringLiteral("ellipsis.circle"), QStringLiteral("more_horiz")},
        {QStringLiteral("circle"), QStringLiteral("radio_button_unchecked")},
        {QStringLiteral("largecircle.fill.circle"), QStringLiteral("radio_button_checked")},
        {QStringLiteral("square"), QStringLiteral("check_box_outline_blank")},
        {QStringLiteral("checkmark.square.fill"), QStringLiteral("check_box")},
        {QStringLiteral("checkmark.seal.fill"), QStringLiteral("verified")},
        {QStringLiteral("lock.fill"), QStringLiteral("lock")},
        {QStringLiteral("info.circle"), QStringLiteral("info_outline")},
        {QStringLiteral("star.fill"), QStringLiteral("star")},
        {QStringLiteral("crown.fill"), QStringLiteral("workspace_premium")},
        {QStringLiteral("sun.max"), QStringLiteral("wb_sunny")},
        // hearts, gifts, chat
        {QStringLiteral("heart"), QStringLiteral("favorite_border")},
        {QStringLiteral("heart.fill"), QStringLiteral("favorite")},
        {QStringLiteral("heart.slash"), QStringLiteral("heart_broken")},
        {QStringLiteral("gift"), QStringLiteral("card_giftcard")},
        {QStringLiteral("gift.fill"), QStringLiteral("redeem")},
        {QStringLiteral("birthday.cake"), QStringLiteral("cake")},
        {QStringLiteral("bubble.left"), QStringLiteral("chat_bubble_outline")},
        {QStringLiteral("bubble.left.fill"), QStringLiteral("chat_bubble")},
        {QStringLiteral("bubble.right"), QStringLiteral("chat_bubble_outline")},
        {QStringLiteral("exclamationmark.bubble"), QStringLiteral("feedback")},
        {QStringLiteral("bubble.left.and.exclamationmark.bubble.right"), QStringLiteral("support_agent")},
        {QStringLiteral("megaphone.fill"), QStringLiteral("campaign")},
        {QStringLiteral("bell"), QStringLiteral("notifications_none")},
        {QStringLiteral("bell.fill"), QStringLiteral("notifications")},
        {QStringLiteral("bell.badge"), QStringLiteral("notifications_active")},
        {QStringLiteral("bell.slash"), QStringLiteral("notifications_off")},
        {QStringLiteral("hand.raised"), QStringLiteral("pan_tool")},
        {QStringLiteral("hand.wave"), QStringLiteral("waving_hand")},
        // people and account
        {QStringLiteral("person.2"), QStringLiteral("people")},
        {QStringLiteral("person.badge.plus"), QStringLiteral("person_add")},
        {QStringLiteral("person.crop.square"), QStringLiteral("account_box")},
        {QStringLiteral("person.text.rectangle"), QStringLiteral("badge")},
        {QStringLiteral("person.crop.circle.badge.questionmark"), QStringLiteral("contact_support")},
        {QStringLiteral("person.crop.circle.badge.xmark"), QStringLiteral("no_accounts")},
        {QStringLiteral("rectangle.portrait.and.arrow.right"), QStringLiteral("logout")},
        {QStringLiteral("nosign"), QStringLiteral("block")},
        // settings and documents
        {QStringLiteral("gearshape"), QStringLiteral("settings")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("tune")},
        {QStringLiteral("textformat"), QStringLiteral("text_format")},
        // The font has no outlined page: a framed list stands for the plain
        // document, so the solid page reads as the open one beside it.
        {QStringLiteral("doc.text"), QStringLiteral("list_alt")},
        {QStringLiteral("doc.text.fill"), QStringLiteral("article")},
        {QStringLiteral("chart.bar.doc.horizontal"), QStringLiteral("analytics")},
        {QStringLiteral("calendar.badge.checkmark"), QStringLiteral("event_available")},
        {QStringLiteral("building.2"), QStringLiteral("apartment")},
    };
    return t;
}
}

// The header exposes this as a CONSTANT property, so QML bindings do not follow a later change of
// the value.
QString Icons::family() { return AppFont::iconFamily(); }
// No row of the table has this ligature as its value, so a glyph() result equal to it means the
// name was not found.
QString Icons::fallback() { return QStringLiteral("fiber_manual_record"); }

// The whole name must match, including case and every dotted part; nothing is trimmed to a shorter
// name. For example, heart.fill gives favorite, while heart.circle has no row and gives
// fiber_manual_record rather than the ligature of heart. An empty name takes the same path.
QString Icons::glyph(const QString &symbolName)
{
    return table().value(symbolName, fallback());
}

// Tells a real match from the fallback, which glyph() returns without any sign of failure.
bool Icons::knows(const QString &symbolName) { return table().contains(symbolName); }

QStringList Icons::symbolNames()
{
    // keys() returns a fresh list, so sorting it leaves the shared hash untouched.
    QStringList names = table().keys();
    // QHash has no defined key order and it can differ between runs; sorting gives callers the
    // same sequence each time.
    names.sort();
    return names;
}
