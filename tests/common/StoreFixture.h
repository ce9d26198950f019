#pragma once

#include "StoreRig.h"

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

// The stand-in service listening on a free port, before anything talks to it.
struct ListeningService
{
    VornService service;
    ListeningService()
    {
        if (!service.listen(0))
            qFatal("the stand-in service could not listen");
    }
};

// A stand-in service on a free port and a store over it (StoreRig: its own
// client and keychain item, a manual clock, so nothing here sleeps) that is
// the process's current one.
struct StoreFixture : ListeningService, StoreRig
{
    StoreFixture()
        : StoreRig(service.baseUrl())
    {
        QCoro::waitFor(api->restoreCookies());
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

    // See sendMarker(API &): on return, the service has seen every request
    // sent before this call.
    void sendMarker()
    {
        const qsizetype before = requests("GET", kMarkerPath).size();
        ::sendMarker(*api);
        if (requests("GET", kMarkerPath).size() != before + 1)
            qFatal("the marker request did not reach the service");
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
