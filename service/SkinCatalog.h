#pragma once

#include <QList>
#include <QString>

struct ServiceUser;

// The chat skins on offer. Default skins are open to everyone; the others are
// unlocked by redeeming a gift or by the lottery's guaranteed prize.
class SkinCatalog
{
public:
    struct Skin
    {
        QString slot;
        QString key;
        QString name;
        QString desc;
    };
    static const QList<Skin> &all();
    static const Skin *find(const QString &key);
    static bool unlocked(const ServiceUser &u, const QString &key);
    // The user's applied key of a slot ("bubble", "font", "board"), or null.
    static QString *appliedIn(ServiceUser &u, const QString &slot);
};
