#include "Later.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

// A method asked for later runs on a following turn of the event loop, once
// however often it was asked for in the meantime, and never on an object gone.
class TstUiLater : public QObject
{
    Q_OBJECT
private:
    // A QML object counting the calls of its own function, as pages use it.
    static std::unique_ptr<QObject> counter(QQmlEngine &engine)
    {
        QQmlComponent c(&engine);
        c.setData("import QtQml\n"
                  "QtObject {\n"
                  "    property int runs: 0\n"
                  "    function step() { runs += 1 }\n"
                  "}\n",
                  QUrl::fromLocalFile(QStringLiteral("/Counter.qml")));
        std::unique_ptr<QObject> o(c.create());
        if (!o)
            qWarning() << c.errors();
        return o;
    }

private Q_SLOTS:
    void runsLaterAndOnce_data()
    {
        QTest::addColumn<int>("asks");
        QTest::newRow("one ask") << 1;
        QTest::newRow("three asks in one turn") << 3;
    }
    void runsLaterAndOnce()
    {
        QFETCH(int, asks);
        QQmlEngine engine;
        auto o = counter(engine);
        QVERIFY(o);
        Later later;
        for (int i = 0; i < asks; ++i)
            later.call(o.get(), QStringLiteral("step"));
        QCOMPARE(o->property("runs").toInt(), 0);
        QTRY_COMPARE(o->property("runs").toInt(), 1);
        // Nothing more is queued.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(o->property("runs").toInt(), 1);
        // Asked again after it ran, it runs again.
        later.call(o.get(), QStringLiteral("step"));
        QTRY_COMPARE(o->property("runs").toInt(), 2);
    }

    void eachObjectGetsItsCall()
    {
        QQmlEngine engine;
        auto a = counter(engine);
        auto b = counter(engine);
        QVERIFY(a && b);
        Later later;
        later.call(a.get(), QStringLiteral("step"));
        later.call(b.get(), QStringLiteral("step"));
        QTRY_COMPARE(a->property("runs").toInt(), 1);
        QTRY_COMPARE(b->property("runs").toInt(), 1);
    }

    void skipsAnObjectGone()
    {
        QQmlEngine engine;
        auto gone = counter(engine);
        auto kept = counter(engine);
        QVERIFY(gone && kept);
        Later later;
        later.call(gone.get(), QStringLiteral("step"));
        later.call(kept.get(), QStringLiteral("step"));
        gone.reset();
        QTRY_COMPARE(kept->property("runs").toInt(), 1);
    }
};

QTEST_MAIN(TstUiLater)
#include "tst_ui_later.moc"
