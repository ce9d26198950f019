#pragma once

#include <QList>
#include <QString>

// The row steps that turn a list of keyed rows into another one while every
// row keeps standing for its item: rows whose item left are removed, rows
// whose item moved are moved (as few as can be), rows of new items are
// inserted. A key that occurs more than once is matched by its occurrence:
// the second row keyed "7" before is the second row keyed "7" after.
//
// Applied in order, each step's positions are those of the list as the
// steps before it left it, as a list model announces them.
struct KeyedMerge
{
    struct Step
    {
        enum Kind { Remove, Move, Insert };
        Kind kind = Remove;
        // Remove: the first row and the count; Move: the row at `from` goes
        // to `to` (its place once moved); Insert: `count` rows at `to`,
        // taken from the new list from `source` on.
        int from = 0;
        int to = 0;
        int count = 1;
        int source = 0;

        bool operator==(const Step &) const = default;
    };

    static QList<Step> plan(const QList<QString> &before, const QList<QString> &after);
};
