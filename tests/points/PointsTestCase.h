#pragma once

#include "StoreTestCase.h"

#include <AppState.h>
#include <ServiceStore.h>

#include <QCoreApplication>
#include <QTest>

// A store signed in to the stand-in (or talking to canned answers) that is
// the process's current one, as the points pages find it.
class PointsTestCase : public StoreTestCase
{
protected:
    void startSignedInCurrent()
    {
        startSignedIn();
        if (!QTest::currentTestFailed())
            AppState::setCurrent(m_rig->store.get());
    }
    void startCannedCurrent()
    {
        startCanned();
        if (!QTest::currentTestFailed())
            AppState::setCurrent(m_rig->store.get());
    }
    void stopCurrent()
    {
        AppState::setCurrent(nullptr);
        stopAll();
    }

    AppState &store() { return *m_rig->store; }
    ServiceUser &demo() { return *m_service->store().user(m_service->demoUserId()); }
    QString toast() { return store().toastText(); }
    // Lets a toast that is showing run out, so the next one a test sees is new.
    void clearToast() { m_rig->clock.advance(std::chrono::seconds(3)); }

    // Requests with this "METHOD path" the canned server saw.
    int cannedCount(const QString &target) const { return int(m_server->targets().count(target)); }
    int serviceCount(const QString &target) const { return int(serviceTargets().count(target)); }

    // Lets queued answers and deletions run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
};
