/*
 * Loads the membership record once at a time and publishes it to QML through change signals.
 * loadMember picks the current store's client, waits for the answer and applies it only if no
 * reset came in between. followStore ties reset to the store's sign-out, and m_session is the
 * number by which a suspended load notices that reset.
 */
#include "MemberReportService.h"

#include <API.h>
#include <AppState.h>

#include <QJSEngine>
#include <QTimer>

using namespace Qt::StringLiterals;

MemberReportService &MemberReportService::shared()
{
    // Lives as long as the process; never destroyed, so no view outlives it.
    static MemberReportService *instance = new MemberReportService;
    return *instance;
}

MemberReportService *MemberReportService::create(QQmlEngine *, QJSEngine *)
{
    MemberReportService *service = &shared();
    // Without this the QML engine would own the singleton it got from create and delete it at its
    // own end, while shared still hands out the pointer.
    QJSEngine::setObjectOwnership(service, QJSEngine::CppOwnership);
    return service;
}

AppState *MemberReportService::followStore()
{
    AppState *store = AppState::current();
    if (store == m_store)
        return store;
    // m_store is a QPointer, so it is null when the old store was destroyed; its connections went
    // with it.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store) {
        connect(store, &AppState::bootChanged, this, [this] {
            if (m_store && m_store->boot() == AppState::Boot::LoggedOut)
                reset();
        });
    }
    return store;
}

QCoro::Task<> MemberReportService::loadMember()
{
    if (m_loading)
        co_return;
    // Set before the await, so a second call during the request stops at the check above.
    setLoading(true);
    AppState *store = followStore();
    API *api = store ? store->api() : &API::shared();
    const quint64 session = m_session;

    const JsonResult r = co_await api->getObject(u"/api/membership/me"_s);
    // Leaves the loading flag alone: reset has cleared it, and a newer load may have set it again.
    if (session != m_session)
        co_return;
    if (r.ok())
        setMember(toMember(r.value));
    // Also set after a failed request: it marks a finished attempt, not a success.
    setLoaded(true);
    // Cleared a moment later, so a call made just after this one returned
    // still finds a load under way.
    QTimer::singleShot(0, this, [this, session] {
        if (session == m_session)
            setLoading(false);
    });
}

QCoro::QmlTask MemberReportService::loadMemberQml()
{
    return loadMember();
}

void MemberReportService::reset()
{
    // Raised before the setters emit, so a load started from one of their signals already belongs
    // to the new session.
    ++m_session;
    setMember(MemberInfo());
    setLoaded(false);
    setLoading(false);
}

void MemberReportService::setMember(const MemberInfo &member)
{
    if (member == m_member)
        return;
    m_member = member;
    emit memberChanged();
}

void MemberReportService::setLoaded(bool loaded)
{
    if (loaded == m_loaded)
        return;
    m_loaded = loaded;
    emit loadedChanged();
}

void MemberReportService::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}
