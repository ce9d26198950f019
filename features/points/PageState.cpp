/*
 * Keeps the pages' loading flag and error line, signalling only real changes, and looks up the
 * client and store anew on each call.
 */
#include "PageState.h"

#include <API.h>
#include <AppState.h>

PageState::PageState(QObject *parent)
    : QObject(parent)
{
}

void PageState::setLoading(bool v)
{
    if (v != m_loading) {
        m_loading = v;
        emit loadingChanged();
    }
}

void PageState::setErr(const QString &v)
{
    if (v != m_err) {
        m_err = v;
        emit errChanged();
    }
}

API &PageState::api()
{
    return AppState::currentApi();
}

AppState *PageState::app()
{
    return AppState::current();
}
