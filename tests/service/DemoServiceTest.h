#pragma once

#include "ServiceClient.h"
#include "VornService.h"

#include <QDateTime>
#include <QJsonArray>
#include <QObject>
#include <QtTest>

#include <memory>

// Base of the service test cases that talk to a fresh service as the demo user.
// Holds no test slots of its own: each case's init() calls one of the starts.
class DemoServiceTest : public QObject
{
protected:
    std::unique_ptr<VornService> service;
    std::unique_ptr<ServiceClient> demo;
    // Later than the seeded data, whole seconds; the service's clock once
    // startClockedDemo() has run.
    QDateTime now;
    QString nowText() const { return now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")); }

    void startDemo() { start(false); }
    void startClockedDemo()
    {
        now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 3600, Qt::UTC);
        start(true);
    }

    // The "id" of each object in `list`, or of the object under `inner` in each.
    static QList<int> ids(const QJsonArray &list, const char *inner = nullptr)
    {
        QList<int> out;
        for (const QJsonValue &v : list) {
            const QJsonObject o = inner ? v.toObject().value(inner).toObject() : v.toObject();
            out << o.value("id").toInt();
        }
        return out;
    }

private:
    void start(bool clocked)
    {
        service = std::make_unique<VornService>();
        if (clocked)
            service->setClock([this] { return now; });
        QVERIFY(service->listen(0));
        demo = std::make_unique<ServiceClient>(service->baseUrl());
        QVERIFY(demo->signIn(VornService::demoPhone()));
    }
};
