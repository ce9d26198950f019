/*
 * Builds match announcements, each newly constructed one drawing its own random id.
 */
#include "MatchPeek.h"

#include <QUuid>

MatchPeek::MatchPeek()
    : MatchPeek(QString(), 0)
{
}

MatchPeek::MatchPeek(QString name, qint64 sid)
    : id(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , name(std::move(name))
    , sid(sid)
{
}
