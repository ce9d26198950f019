#pragma once

#include "RouteServer.h"
#include "StoreRig.h"
#include "VornService.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The ground of the store tests: settings kept apart from the user's, and a
// store talking to the in-process stand-in service or to canned answers.
// The steps report through QVERIFY; a step that may fail is the last of its
// slot, or the slot checks QTest::currentTestFailed() before going on.
class StoreTestCase : public QObject
{
protected:
    // For initTestCase(): QSettings of this process write to a temporary folder.
    void keepSettingsApart();
    // For init(): the stand-in service on a free port, no store yet.
    void startService();
    // For init(): the stand-in service and a store signed in to it with the demo
    // account, the sign-in toast run out so every toast a test sees is its own.
    void startSignedIn();
    // For init(): a server with canned answers per route and a store talking to it.
    void startCanned();
    // For cleanup(): the store first, then what it talked to.
    void stopAll();

    // "METHOD path?query" of every request the service received, in order.
    QStringList serviceTargets() const;
    static QString targetOf(const LoggedRequest &request);

    QTemporaryDir m_settingsDir;
    std::unique_ptr<VornService> m_service;
    std::unique_ptr<RouteServer> m_server;
    std::unique_ptr<StoreRig> m_rig;
};
