#pragma once

#include <MatchItem.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What the match strip shows of the store's matches.
class EnergyStripText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr int kCells = 10;

    using QObject::QObject;

    // One person's cell.
    struct Cell
    {
        qint64 id = 0;
        QString name;        // nickname or "Vorn 用户"
        QString avatarUrl;
        bool ring = false;   // verified people are ringed
        QString caption;     // the match label, or "契合 " and the score
    };

    // The first ten matches, in the order given.
    static QList<Cell> cells(const QList<MatchItem> &matches);
    static Cell cellOf(const MatchItem &match);
    // "全部 N 人" with the count of the whole list.
    Q_INVOKABLE static QString allTitle(int count);

    // For QML: the cells as maps {id, name, avatarUrl, ring, caption}.
    Q_INVOKABLE static QVariantList cellList(const QVariantList &matches);
};
