#pragma once

#include "KeyedMerge.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// A list model whose rows each stand for one item for as long as it lives.
// A new list is merged in by key: the rows of items that left are removed,
// of items that moved are moved, of new items inserted, and only an item's
// own changed data is announced as changed. A view's delegates, and the
// focus one holds, so follow their items; nothing is ever written into a
// row that stood for another item.
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Brings `rows` to `next`, announcing every step. `keyOf` gives an
    // item's key as text. True when the number of rows changed.
    template<class T, class KeyOf>
    bool mergeRows(QList<T> &rows, const QList<T> &next, KeyOf keyOf)
    {
        QList<QString> before;
        before.reserve(rows.size());
        for (const T &row : rows)
            before.append(keyOf(row));
        QList<QString> after;
        after.reserve(next.size());
        for (const T &row : next)
            after.append(keyOf(row));
        const qsizetype oldCount = rows.size();
        for (const KeyedMerge::Step &s : KeyedMerge::plan(before, after)) {
            switch (s.kind) {
            case KeyedMerge::Step::Remove:
                beginRemoveRows({}, s.from, s.from + s.count - 1);
                rows.remove(s.from, s.count);
                endRemoveRows();
                break;
            case KeyedMerge::Step::Move:
                beginMoveRows({}, s.from, s.from, {}, s.to > s.from ? s.to + 1 : s.to);
                rows.move(s.from, s.to);
                endMoveRows();
                break;
            case KeyedMerge::Step::Insert:
                beginInsertRows({}, s.to, s.to + s.count - 1);
                if (rows.isEmpty() && s.count == next.size()) {
                    rows = next; // shared, not copied row by row
                } else {
                    rows.insert(s.to, s.count, T());
                    for (int i = 0; i < s.count; ++i)
                        rows[s.to + i] = next[s.source + i];
                }
                endInsertRows();
                break;
            }
        }
        // Every row now stands for the item at its place in `next`: what
        // differs is that item's own data.
        int runStart = -1;
        for (int i = 0; i <= int(rows.size()); ++i) {
            const bool differs = i < rows.size() && !(rows[i] == next[i]);
            if (differs) {
                rows[i] = next[i];
                if (runStart < 0)
                    runStart = i;
            } else if (runStart >= 0) {
                Q_EMIT dataChanged(index(runStart), index(i - 1));
                runStart = -1;
            }
        }
        return rows.size() != oldCount;
    }
};
