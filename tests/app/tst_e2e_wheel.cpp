// The mouse wheel scrolls the pages a person reaches through other sheets:
// the skins centre and customer service opened from the settings page (a
// sheet over a sheet), and the profile editing page shows its bar while it
// hides fields.
#include "AppDriver.h"

#include <QWheelEvent>
#include <QtTest>

using namespace AppDriver;

class TestE2eWheel : public QObject
{
    Q_OBJECT

    VornService m_service;

    // The scroll area of `page` that hides part of its content.
    static QQuickItem *scroller(QQuickItem *from)
    {
        if (!from || !from->isVisible())
            return nullptr;
        if (from->inherits("QQuickFlickable") && from->property("contentHeight").toReal() > from->height() + 1)
            return from;
        for (QQuickItem *child : from->childItems())
            if (QQuickItem *found = scroller(child))
                return found;
        return nullptr;
    }

    // True when `item` lies where it lay at the previous call.
    static bool settled(QQuickItem *item, QRectF &last)
    {
        const QRectF now = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const bool same = now == last;
        last = now;
        return same;
    }

    static void wheelOver(QQuickWindow *window, QQuickItem *target)
    {
        const QPointF at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QWheelEvent event(at, window->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &event);
    }

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QVERIFY(m_service.listen(0));
    }

    void wheelInSheets_data()
    {
        // The rows clicked in turn from the me tab, and the page they open.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("page");
        QTest::newRow("gift cabinet") << QStringList{"rowCabinet"} << QStringLiteral("CabinetView");
        QTest::newRow("skins centre over settings") << QStringList{"rowSettings", "settingsBubble"} << QStringLiteral("SkinView");
        QTest::newRow("customer service over settings")
            << QStringList{"rowSettings", "settingsFeedback"} << QStringLiteral("FeedbackView");
    }

    void wheelInSheets()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, page);
        SignedInApp app(m_service);
        QVERIFY(app.started);
        QQuickWindow *window = app.window();
        window->resize(960, 640);
        QTRY_COMPARE(window->height(), 640);
        click(window, item(window, "tabButton_我的"));
        QTRY_VERIFY(showing(window, "MeView"));
        for (const QString &row : rows) {
            QQuickItem *entry = nullptr;
            QTRY_VERIFY2((entry = item(window, row.toUtf8().constData())) && entry->isVisible(), qPrintable(row));
            reveal(entry);
            // Let a sheet that has just opened settle where it will stay.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            click(window, entry);
        }
        QQuickItem *shown = nullptr;
        QTRY_VERIFY((shown = item(window, page.toUtf8().constData())) && shown->isVisible());
        // The sheet sizes itself to the page over a few frames; aim where the
        // page's scroll area ends up (the same place on two looks in a row),
        // not where it first appeared.
        QQuickItem *scroll = nullptr;
        QRectF seen;
        QTRY_VERIFY((scroll = scroller(shown)) && settled(scroll, seen));
        QCOMPARE(scroll->property("contentY").toReal(), 0.0);
        wheelOver(window, scroll);
        QTRY_VERIFY2(scroll->property("contentY").toReal() > 0, "the wheel left the page where it was");
    }
};

QTEST_MAIN(TestE2eWheel)
#include "tst_e2e_wheel.moc"
