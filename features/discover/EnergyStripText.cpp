/*
 * Turns matches into the strip's cells: cellList() unpacks the QML list, cells() cuts it to the
 * first kCells, and cellOf() fills in each one.
 */
#include "EnergyStripText.h"

#include <IdText.h>

#include "PeopleText.h"

using namespace Qt::StringLiterals;

EnergyStripText::Cell EnergyStripText::cellOf(const MatchItem &match)
{
    Cell cell;
    cell.id = match.id;
    cell.name = PeopleText::name(match.nickname);
    cell.avatarUrl = match.avatarURL();
    cell.ring = match.verified;
    // The label wins when there is one; without it a score of 88 reads "契合 88".
    cell.caption = match.label.isEmpty() ? u"契合 "_s + QString::number(match.score) : match.label;
    return cell;
}

QList<EnergyStripText::Cell> EnergyStripText::cells(const QList<MatchItem> &matches)
{
    QList<Cell> out;
    for (const MatchItem &m : matches.mid(0, kCells))
        out.append(cellOf(m));
    return out;
}

QString EnergyStripText::allTitle(int count)
{
    return u"全部 "_s + QString::number(count) + u" 人"_s;
}

QVariantList EnergyStripText::cellList(const QVariantList &matches)
{
    QList<MatchItem> items;
    for (const QVariant &v : matches) {
        // Values of another type are dropped before the cut to ten, so they take up no cell.
        if (v.metaType() == QMetaType::fromType<MatchItem>())
            items.append(v.value<MatchItem>());
    }
    QVariantList out;
    for (const Cell &c : cells(items)) {
        // The id travels as text because a QML number loses digits above 2^53.
        out.append(QVariantMap{{u"id"_s, IdText::of(c.id)},
                               {u"name"_s, c.name},
                               {u"avatarUrl"_s, c.avatarUrl},
                               {u"ring"_s, c.ring},
                               {u"caption"_s, c.caption}});
    }
    return out;
}
