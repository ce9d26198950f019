#include "KeyedMerge.h"

#include <QHash>

#include <algorithm>

namespace {

// Each key with its occurrence number, so repeated keys stay apart.
QList<QString> tagged(const QList<QString> &keys)
{
    QHash<QString, int> seen;
    QList<QString> out;
    out.reserve(keys.size());
    for (const QString &key : keys)
        out.append(key + QChar(0) + QString::number(seen[key]++));
    return out;
}

// The positions in `seq` of one longest strictly increasing run of its values.
QList<int> longestRise(const QList<int> &seq)
{
    QList<int> tails;      // position in seq of the smallest tail of each length
    QList<int> back(seq.size(), -1);
    for (int i = 0; i < seq.size(); ++i) {
        const auto it = std::lower_bound(tails.begin(), tails.end(), seq[i],
                                         [&](int pos, int value) { return seq[pos] < value; });
        const int len = int(it - tails.begin());
        back[i] = len > 0 ? tails[len - 1] : -1;
        if (it == tails.end())
            tails.append(i);
        else
            *it = i;
    }
    QList<int> out;
    for (int i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = back[i])
        out.prepend(i);
    return out;
}

} // namespace

QList<KeyedMerge::Step> KeyedMerge::plan(const QList<QString> &beforeKeys, const QList<QString> &afterKeys)
{
    const QList<QString> before = tagged(beforeKeys);
    const QList<QString> after = tagged(afterKeys);
    QHash<QString, int> target;
    for (int i = 0; i < after.size(); ++i)
        target.insert(after[i], i);

    QList<Step> steps;
    QList<QString> rows = before;

    // Rows whose item left go first, from the bottom, a run at a time.
    for (int i = int(rows.size()) - 1; i >= 0;) {
        if (target.contains(rows[i])) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && !target.contains(rows[first - 1]))
            --first;
        steps.append({Step::Remove, first, first, i - first + 1, 0});
        rows.remove(first, i - first + 1);
        i = first - 1;
    }

    // The rows already in the right order among themselves stay; every other
    // row moves once, in the order of its new place, to just after the row
    // that comes before it in the new list.
    QList<int> places;
    for (const QString &key : rows)
        places.append(target.value(key));
    QList<bool> stays(rows.size(), false);
    for (int pos : longestRise(places))
        stays[pos] = true;
    QList<int> movers;
    for (int i = 0; i < rows.size(); ++i) {
        if (!stays[i])
            movers.append(places[i]);
    }
    std::sort(movers.begin(), movers.end());
    QHash<QString, bool> kept;
    for (const QString &key : rows)
        kept.insert(key, true);
    for (int place : movers) {
        const int from = int(rows.indexOf(after[place]));
        int to = 0;
        for (int p = place - 1; p >= 0; --p) {
            if (kept.contains(after[p])) {
                const int prev = int(rows.indexOf(after[p]));
                to = prev < from ? prev + 1 : prev;
                break;
            }
        }
        if (to != from) {
            steps.append({Step::Move, from, to, 1, 0});
            rows.move(from, to);
        }
    }

    // Rows of new items, a run at a time, top down: every row above is
    // already where it belongs.
    for (int i = 0; i < after.size();) {
        if (kept.contains(after[i])) {
            ++i;
            continue;
        }
        int end = i;
        while (end + 1 < after.size() && !kept.contains(after[end + 1]))
            ++end;
        steps.append({Step::Insert, i, i, end - i + 1, i});
        rows.insert(i, end - i + 1, QString());
        i = end + 1;
    }
    return steps;
}
