#pragma once

#include "MemberInfo.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class AppState;
class QJSEngine;
class QQmlEngine;

// The one membership state of the process, shared by the me tab and the member
// centre (QML: the singleton `MemberReportService`). It asks the service
// through the current store's client, so it speaks with the signed-in session.
//
// A sign-out of that store forgets the membership: the record goes back to
// "not a member" and an answer to a request sent before the sign-out is
// dropped, so the next account never sees the previous one's status.
class MemberReportService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(MemberInfo member READ member NOTIFY memberChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
public:
    static MemberReportService &shared();
    static MemberReportService *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    MemberInfo member() const { return m_member; }
    bool loaded() const { return m_loaded; }
    bool loading() const { return m_loading; }

    // GET /api/membership/me. Returns at once while a load is under way; a
    // failure keeps the record and shows nothing. The under-way mark is
    // cleared shortly after the load has returned.
    QCoro::Task<> loadMember();
    Q_INVOKABLE QCoro::QmlTask loadMemberQml();

    // Back to the state of a new process; answers already on their way are dropped.
    void reset();

Q_SIGNALS:
    void memberChanged();
    void loadedChanged();
    void loadingChanged();

private:
    MemberReportService() = default;

    // The current store, watched for its sign-out.
    AppState *followStore();
    void setMember(const MemberInfo &member);
    void setLoaded(bool loaded);
    void setLoading(bool loading);

    MemberInfo m_member;
    bool m_loaded = false;
    bool m_loading = false;
    // Counts resets; a load applies its answer only within its own session.
    quint64 m_session = 0;
    QPointer<AppState> m_store;
};
