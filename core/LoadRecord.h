#pragma once

#include <QString>

// What became of the loads of one list the store holds, for the pages that
// show it: a list still empty is only an empty list once a load of it has
// succeeded; until then it is loading, or its loads have failed.
struct LoadRecord
{
    // A load has succeeded since the session began.
    bool loaded = false;
    // Why the newest load that ended failed; empty after a success, and while
    // a load the user asked for runs.
    QString error;

    bool loading() const { return !loaded && error.isEmpty(); }
    bool firstLoadFailed() const { return !loaded && !error.isEmpty(); }

    bool operator==(const LoadRecord &other) const = default;
};
