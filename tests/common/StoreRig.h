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

inline QJsonObject jsonOf(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}
