/*
 * Builds and tears down what a store test needs, in one of two forms: a signed-in store over the
 * in-process service, or a store over canned answers.
 */
#include "StoreTestCase.h"

#include <QSettings>
#include <QTest>

void StoreTestCase::keepSettingsApart()
{
    QVERIFY(m_settingsDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void StoreTestCase::startService()
{
    m_service = std::make_unique<VornService>();
    QVERIFY(m_service->listen(0));
}

void StoreTestCase::startSignedIn()
{
    startService();
    // QVERIFY inside startService() returns only from that function, so its failure has to be
    // looked for here.
    if (QTest::currentTestFailed())
        return;
    m_rig = std::make_unique<StoreRig>(m_service->baseUrl());
    run(m_rig->store->login(VornService::demoPhone(), VornService::demoCode(), QString()));
    QCOMPARE(m_rig->store->boot(), AppState::Boot::Ready);
    // The clock is manual, so the sign-in toast expires without real waiting.
    m_rig->clock.advance(std::chrono::seconds(3));
    QVERIFY(!m_rig->store->toast());
}

void StoreTestCase::startCanned()
{
    m_server = std::make_unique<RouteServer>();
    QVERIFY(m_server->listen());
    m_rig = std::make_unique<StoreRig>(m_server->baseUrl());
}

void StoreTestCase::stopAll()
{
    m_rig.reset();
    m_service.reset();
    m_server.reset();
}

QStringList StoreTestCase::serviceTargets() const
{
    QStringList out;
    for (const LoggedRequest &r : m_service->requestLog())
        out.append(targetOf(r));
    return out;
}

QString StoreTestCase::targetOf(const LoggedRequest &r)
{
    // GET, "/api/daily" and "limit=1" give "GET /api/daily?limit=1"; an empty query adds no
    // question mark.
    return QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path
        + (r.query.isEmpty() ? QString() : QLatin1Char('?') + r.query);
}
