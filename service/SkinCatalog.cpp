/*
 * Holds the fixed table of chat skins and answers questions about it by key and by slot. find()
 * scans the table, while unlocked() goes by the key's suffix and the user's own set without
 * looking in it. appliedIn() returns a pointer into the user record, so callers both read and
 * change the applied skin through it.
 */
#include "SkinCatalog.h"

#include "ServiceStore.h"

const QList<SkinCatalog::Skin> &SkinCatalog::all()
{
    // Built on first use and constant afterwards, so the pointers find() gives out stay good while
    // the program runs.
    static const QList<Skin> skins = {
        {QStringLiteral("bubble"), QStringLiteral("bubble_default"), QStringLiteral("默认气泡"), QStringLiteral("简洁的圆角气泡")},
        {QStringLiteral("bubble"), QStringLiteral("bubble_soft"), QStringLiteral("柔光气泡"), QStringLiteral("柔和的暖色气泡")},
        {QStringLiteral("bubble"), QStringLiteral("bubble_star"), QStringLiteral("星光气泡"), QStringLiteral("带点点星光的气泡")},
        {QStringLiteral("font"), QStringLiteral("font_default"), QStringLiteral("默认字体"), QStringLiteral("清晰易读")},
        {QStringLiteral("font"), QStringLiteral("font_hand"), QStringLiteral("手写字体"), QStringLiteral("像手写信一样")},
        {QStringLiteral("board"), QStringLiteral("board_default"), QStringLiteral("默认背景"), QStringLiteral("干净的浅色背景")},
        {QStringLiteral("board"), QStringLiteral("board_xuan"), QStringLiteral("宣纸背景"), QStringLiteral("淡淡的纸张纹理")},
        {QStringLiteral("board"), QStringLiteral("board_night"), QStringLiteral("夜空背景"), QStringLiteral("深色的星空")},
    };
    return skins;
}

const SkinCatalog::Skin *SkinCatalog::find(const QString &key)
{
    for (const Skin &s : all()) {
        if (s.key == key)
            return &s;
    }
    return nullptr;
}

bool SkinCatalog::unlocked(const ServiceUser &u, const QString &key)
{
    // Defaults need no entry in the user's set.
    return key.endsWith(QLatin1String("_default")) || u.unlockedSkins.contains(key);
}

QString *SkinCatalog::appliedIn(ServiceUser &u, const QString &slot)
{
    if (slot == QLatin1String("bubble"))
        return &u.skinBubble;
    if (slot == QLatin1String("font"))
        return &u.skinFont;
    if (slot == QLatin1String("board"))
        return &u.skinBoard;
    return nullptr;
}
