/*
 * Turns skin id strings into enum values and those into colours and fonts, with no state beyond
 * constant id tables. The style lookups that depend on an id parse it first and treat a failed
 * parse as the default skin, so callers can pass stored ids unchecked. The id tables also supply
 * the lists for pickers and the way back from enum to string.
 */
#include "SkinTokens.h"

#include "AppFont.h"
#include "ColorHex.h"

namespace {
// The position in each id array is the enum's numeric value, so the order here must match the enum
// declarations. Reordering one side alone would silently give ids another skin's look.
const QString kBubbleIds[] = {QStringLiteral("bubble_default"), QStringLiteral("bubble_soft"),
                              QStringLiteral("bubble_star")};
const QString kFontIds[] = {QStringLiteral("font_default"), QStringLiteral("font_hand")};
const QString kBoardIds[] = {QStringLiteral("board_default"), QStringLiteral("board_xuan"),
                             QStringLiteral("board_night")};

// Compares exactly, case included, and casts the matching index to the enum: "board_xuan" is found
// at 1 and becomes Board::Xuan. No match gives nullopt, which leaves the choice of fallback to the
// caller.
template<typename E, size_t N>
std::optional<E> fromRaw(const QString (&ids)[N], const QString &raw)
{
    for (size_t i = 0; i < N; ++i) {
        if (ids[i] == raw)
            return E(i);
    }
    return std::nullopt;
}

template<size_t N>
QStringList toList(const QString (&ids)[N])
{
    return QStringList(std::begin(ids), std::end(ids));
}
}

std::optional<SkinTokens::Bubble> SkinTokens::bubbleFromRaw(const QString &raw) { return fromRaw<Bubble>(kBubbleIds, raw); }
std::optional<SkinTokens::FontKey> SkinTokens::fontKeyFromRaw(const QString &raw) { return fromRaw<FontKey>(kFontIds, raw); }
std::optional<SkinTokens::Board> SkinTokens::boardFromRaw(const QString &raw) { return fromRaw<Board>(kBoardIds, raw); }
// The inverse of the parse: the enum value indexes the table directly, so it must be a declared
// enumerator.
QString SkinTokens::raw(Bubble b) { return kBubbleIds[int(b)]; }
QString SkinTokens::raw(FontKey f) { return kFontIds[int(f)]; }
QString SkinTokens::raw(Board b) { return kBoardIds[int(b)]; }
// These lists are written out by hand, so a new enumerator has to be added here as well as to its
// id table.
QList<SkinTokens::Bubble> SkinTokens::allBubbles() { return {Bubble::Default, Bubble::Soft, Bubble::Star}; }
QList<SkinTokens::FontKey> SkinTokens::allFontKeys() { return {FontKey::Default, FontKey::Hand}; }
QList<SkinTokens::Board> SkinTokens::allBoards() { return {Board::Default, Board::Xuan, Board::Night}; }
QStringList SkinTokens::bubbleIds() { return toList(kBubbleIds); }
QStringList SkinTokens::fontIds() { return toList(kFontIds); }
QStringList SkinTokens::boardIds() { return toList(kBoardIds); }

// The tables hold their own values on purpose: the defaults equal palette
// colours today, but a palette change must not restyle existing skins.
QColor SkinTokens::bubbleFill(const QString &id, bool mine)
{
    switch (bubbleFromRaw(id).value_or(Bubble::Default)) {
    case Bubble::Soft: return colorFromHex(mine ? 0xD98C7C : 0xFFF6F3);
    case Bubble::Star: return colorFromHex(mine ? 0x4B4157 : 0xF4F1F8);
    // Default and unknown ids both leave the switch for the final return. Naming the case instead
    // of writing a catch-all lets compiler warnings point out an enumerator that has no colours
    // yet.
    case Bubble::Default: break;
    }
    return colorFromHex(mine ? 0xA9694A : 0xFFFFFF);
}

// The id is ignored: text colour depends only on whose message it is, so every bubble fill must
// stay readable under these two colours.
QColor SkinTokens::bubbleText(const QString &, bool mine)
{
    return colorFromHex(mine ? 0xFFFFFF : 0x2B2622);
}

QColor SkinTokens::bubbleStroke(const QString &id)
{
    switch (bubbleFromRaw(id).value_or(Bubble::Default)) {
    case Bubble::Soft: return colorFromHex(0xF0C4B8);
    case Bubble::Star: return colorFromHex(0xDCD4E8);
    case Bubble::Default: break;
    }
    return colorFromHex(0xEDE6DF);
}

QColor SkinTokens::boardBg(const QString &id)
{
    switch (boardFromRaw(id).value_or(Board::Default)) {
    case Board::Xuan: return colorFromHex(0xF7EFE0);
    case Board::Night: return colorFromHex(0x241C17);
    case Board::Default: break;
    }
    return colorFromHex(0xFBF9F6);
}

QColor SkinTokens::boardText(const QString &id)
{
    switch (boardFromRaw(id).value_or(Board::Default)) {
    case Board::Xuan: return colorFromHex(0x453A2E);
    case Board::Night: return colorFromHex(0xEFE6DC);
    case Board::Default: break;
    }
    return colorFromHex(0x2B2622);
}

QFont SkinTokens::messageFont(const QString &id, qreal size)
{
    // An empty optional never equals a value, so an unknown id takes the body font without a
    // separate check.
    if (fontKeyFromRaw(id) == FontKey::Hand)
        return AppFont::serif(size);
    return AppFont::body(size);
}
