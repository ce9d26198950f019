/*
 * Works out new message lists and leaves the given ones untouched.
 */
#include "ChatMerge.h"

#include <QSet>

QList<Msg> ChatMerge::dedupe(const QList<Msg> &loaded)
{
    QList<Msg> out;
    out.reserve(loaded.size());
    QSet<qint64> seen;
    for (const Msg &m : loaded) {
        // Ids 5, 0, 5, 0, 7 come out as 5, 0, 0, 7.
        if (m.id > 0) {
            if (seen.contains(m.id))
                continue;
            seen.insert(m.id);
        }
        out.append(m);
    }
    return out;
}

bool ChatMerge::sameAsShown(const QList<Msg> &shown, const QList<Msg> &loaded)
{
    if (shown.size() != loaded.size())
        return false;
    // The sizes are equal here, so last() is never called on an empty list.
    return shown.isEmpty() || shown.last().id == loaded.last().id;
}

std::optional<QList<Msg>> ChatMerge::withPushed(const QList<Msg> &shown, const Msg &pushed)
{
    if (pushed.id <= 0)
        return std::nullopt;
    qsizetype at = shown.size();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i].id == pushed.id)
            return std::nullopt;
        // `at` still being the size means no larger id was met yet, so only the first one sets it.
        // The loop runs on because a duplicate may follow: 5 pushed into 3, 9 goes to index 1, but
        // into 3, 9, 5 it is refused.
        if (at == shown.size() && shown[i].id > pushed.id)
            at = i;
    }
    QList<Msg> out = shown;
    out.insert(at, pushed);
    return out;
}
