/*
 * Stores an edit cut to its limit: with a limit of 20, a 25-character nickname keeps its first 20
 * characters.
 */
#include "ProfileFields.h"

#include <TextRules.h>

ProfileFields::ProfileFields(Limits limits, QObject *parent, bool loadingAtStart)
    : PageState(parent, loadingAtStart)
    , m_limits(limits)
{
}

void ProfileFields::assign(QString &field, const QString &v, int limit)
{
    const QString kept = TextRules::left(v, limit);
    if (kept == field) {
        if (kept != v)
            emit changed();
        return;
    }
    field = kept;
    emit changed();
}
