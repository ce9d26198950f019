/*
 * Ties a QML engine to one store: construction registers the coroutine types, turns warnings into
 * failures and publishes the store, and destruction withdraws it.
 */
#include "StoreQml.h"

#include "AppState.h"

#include <QCoroQml>
#include <QRegularExpression>
#include <QTest>

StoreQml::StoreQml(AppState *store)
    : m_component(&m_engine)
{
    // The static initialiser runs once per process, however many objects are made.
    static const bool taskTypes = [] {
        QCoro::Qml::registerTypes();
        return true;
    }();
    Q_UNUSED(taskTypes);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    AppState::setCurrent(store);
    m_engine.addImportPath(QStringLiteral(VORN_QML_DIR));
}

StoreQml::~StoreQml()
{
    AppState::setCurrent(nullptr);
}

std::unique_ptr<QObject> StoreQml::create(const QByteArray &qml, const QUrl &url)
{
    m_component.setData(qml, url);
    return std::unique_ptr<QObject>(m_component.create());
}
