#pragma once

#include <API.h>
#include <AppState.h>
#include <ManualClock.h>
#include <VornService.h>

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QUuid>
#include <QtTest>

#include <memory>

// A stand-in service on a free port, a client with its own keychain item and
// a store over it that is the process's current one. The store's toasts wait
// on a manual clock, so nothing here sleeps.
struct StoreFixture
{
    VornService service;
    std::unique_ptr<AppState> store;
    std::unique_ptr<API> api;
    ManualClock clock;

    StoreFixture()
    {
        if (!service.listen(0))
            qFatal("the stand-in service could not listen");
        API::setHost(service.baseUrl());
        api = std::make_unique<API>(QStringLiteral("vorn-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        QCoro::waitFor(api->restoreCookies());
        store = std::make_unique<AppState>(api.get());
        store->setClock(&clock);
        AppState::setCurrent(store.get());
    }

    // The client goes first and its unfinished requests end while the store
    // still exists, so no late answer reaches a later test's store.
    ~StoreFixture()
    {
        api.reset();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        if (AppState::current() == store.get())
            AppState::setCurrent(nullptr);
        store.reset();
    }

    // Signs in with the phone and the code the service hands out for it.
    bool signIn(const QString &phone)
    {
        const auto code = QCoro::waitFor(store->sendCode(phone));
        if (!code)
            return false;
        QCoro::waitFor(store->login(phone, *code, QString()));
        return store->boot() == AppState::Boot::Ready;
    }

    // The requests with this method and path, in order.
    QList<LoggedRequest> requests(const QByteArray &method, const QString &path) const
    {
        QList<LoggedRequest> found;
        for (const LoggedRequest &r : service.requestLog()) {
            if (r.method == method && r.path == path)
                found.append(r);
        }
        return found;
    }

    // A loopback address where nothing listens.
    static QString deadHost()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    static QJsonObject body(const LoggedRequest &r) { return QJsonDocument::fromJson(r.body).object(); }

    // "METHOD path" of every logged request, in order.
    QStringList trail() const
    {
        QStringList lines;
        for (const LoggedRequest &r : service.requestLog())
            lines.append(QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path);
        return lines;
    }
};
