/*
 * Keeps a page's load flags and emits a signal only on a real change. Besides its own signal, a
 * change of loading or error also emits loadStateChanged, because firstLoadFailed is computed from
 * both.
 */
#include "PageState.h"

#include "API.h"
#include "AppState.h"

PageState::PageState(QObject *parent, bool loadingAtStart)
    : QObject(parent)
    , m_loading(loadingAtStart)
{
}

void PageState::setLoading(bool v)
{
    if (v != m_loading) {
        m_loading = v;
        Q_EMIT loadingChanged();
        Q_EMIT loadStateChanged();
    }
}

void PageState::setErr(const QString &v)
{
    if (v != m_err) {
        m_err = v;
        Q_EMIT errChanged();
        Q_EMIT loadStateChanged();
    }
}

void PageState::setHasLoaded()
{
    if (!m_hasLoaded) {
        m_hasLoaded = true;
        Q_EMIT loadStateChanged();
    }
}

void PageState::showLoad(const LoadRecord &record)
{
    const bool loadedChanged = record.loaded != m_hasLoaded;
    // Written before the setters below, so slots run by their signals already see the new value.
    // The signal for this field itself comes last, once all three agree.
    m_hasLoaded = record.loaded;
    setErr(record.loaded ? QString() : record.error);
    setLoading(record.loading());
    if (loadedChanged)
        Q_EMIT loadStateChanged();
}

void PageState::setBusy(bool v)
{
    if (v != m_busy) {
        m_busy = v;
        Q_EMIT busyChanged();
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
