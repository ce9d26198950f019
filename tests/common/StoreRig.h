#pragma once

#include "API.h"
#include "AppState.h"
#include "ManualClock.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QStringList>
#include <QUuid>

#include <memory>

// One store talking through its own client (its own keychain item, so tests
// never share a saved session) to the given host, with a clock that only
// moves when the test says so.
struct StoreRig
{
    explicit StoreRig(const QString &host, QString keychainService = QString())
        : keychain(keychainService.isEmpty()
                       ? QStringLiteral("VornStoreTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                       : keychainService)
    {
        API::setHost(host);
        api = std::make_unique<API>(keychain);
        store = std::make_unique<AppState>(api.get());
        store->setClock(&clock);
    }

    QString keychain;
    ManualClock clock;
    std::unique_ptr<API> api;
    std::unique_ptr<AppState> store;
};

// Runs an operation of the store to its end (the event loop keeps turning, so
// an in-process service can answer).
template<typename T>
T run(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

// The path of the marker requests below; no server answers it but with 404.
inline const QString kMarkerPath = QStringLiteral("/test/marker");

// Sends a marker request through `api` and waits for its answer: whatever the
// client sent before it has reached the server by then. A check that an action
// sent nothing sends a marker after the action and reads the server's log up
// to the marker, instead of waiting a while and hoping.
inline void sendMarker(API &api)
{
    QCoro::waitFor(api.getObject(kMarkerPath));
}

inline QJsonObject jsonOf(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}
