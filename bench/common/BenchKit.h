#pragma once

// What every benchmark needs around the code it measures: the process's
// memory, items found by objectName, a wait that keeps the event loop
// turning, and a store signed in as the demo account against the in-process
// stand-in.

#include <API.h>
#include <AppState.h>
#include <VornService.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QUuid>

#include <functional>

namespace bench {

// Resident memory of this process in KiB, or -1 where /proc can't tell.
inline long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

inline QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

inline void findAll(QQuickItem *from, const QString &name, QList<QQuickItem *> &out)
{
    if (!from)
        return;
    if (from->objectName() == name)
        out.append(from);
    for (QQuickItem *child : from->childItems())
        findAll(child, name, out);
}

// Turns the event loop until `done` or the time runs out; false on time out.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // No event loop runs here: items let go are deleted as the app's loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The store of a benchmark, with a client and saved session of its own, made
// the current one so the pages find it.
struct Session
{
    API api;
    AppState store;

    explicit Session(VornService &service)
        : api(pointedAt(service)), store(&api)
    {
        QCoro::waitFor(api.restoreCookies());
        AppState::setCurrent(&store);
    }

    // The client's host is process-wide: point it at the stand-in before the
    // client exists, and give the client a session name nobody else uses.
    static QString pointedAt(VornService &service)
    {
        API::setHost(service.baseUrl());
        return QStringLiteral("vorn-bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    void signIn() { QCoro::waitFor(store.login(VornService::demoPhone(), VornService::demoCode(), QString())); }
};

} // namespace bench
