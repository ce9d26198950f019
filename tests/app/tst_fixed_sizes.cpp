/*
 * Builds one QML snippet per data row inside the engine of a signed-in app and compares the width
 * and height of one item in it with exact figures. The service has to be listening before the app
 * is constructed, and both are then shared by all rows. Each row hangs its own item in the app's
 * window and deletes it when it ends, so a size changed in the QML has to be changed in the table
 * too.
 */
#include "AppDriver.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace AppDriver;

// The sizes the screens are drawn at where they are fixed: sheet frames,
// the picture of a picture message, avatars and icon buttons. Each is built
// in the running app, laid out, and measured as drawn.
class TestFixedSizes : public QObject
{
    Q_OBJECT

    VornService m_service;
    // Constructed from m_service and so declared after it: members are destroyed in reverse order,
    // which keeps the service alive for as long as the app.
    std::unique_ptr<SignedInApp> m_app;

private slots:
    // Qt Test skips the rows when a check here fails, so drawnSize uses m_app without testing it
    // for null.
    void initTestCase()
    {
        QVERIFY(m_service.listen(0));
        m_app = std::make_unique<SignedInApp>(m_service);
        QVERIFY(m_app->started);
    }
    void cleanupTestCase() { m_app.reset(); }

    void drawnSize_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QString>("measured");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("notification centre") << "NoticesView {}" << "NoticesView" << QSizeF(460, 520);
        QTest::newRow("invitations") << "InviteView {}" << "InviteView" << QSizeF(520, 600);
        QTest::newRow("own compatibility profile") << "CompatProfileView {}" << "CompatProfileView" << QSizeF(520, 680);
        QTest::newRow("points lottery") << "LotteryView {}" << "LotteryView" << QSizeF(520, 660);
        QTest::newRow("conversation settings") << "ChatMoreSheet {}" << "chatMoreSheet" << QSizeF(360, 350);
        QTest::newRow("report sheet") << "ReportReasonSheet {}" << "reportReasonSheet" << QSizeF(520, 560);
        // The picture itself fills the message's square, no inset of the style.
        QTest::newRow("picture message") << "MessageBubble { width: 600; isImage: true; kind: \"image\" }"
                                         << "messagePictureImage" << QSizeF(168, 168);
        QTest::newRow("message avatar") << "MessageBubble { width: 600; body: \"你好\" }" << "messageAvatar" << QSizeF(26, 26);
    }

    void drawnSize()
    {
        QFETCH(QString, qml);
        QFETCH(QString, measured);
        QFETCH(QSizeF, size);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQmlComponent component(m_app->app->engine());
        // The wrapping Item sets no width or height, so a snippet gets its size from its own type
        // or from what its row writes, such as the bubbles' 600.
        component.setData(("import QtQuick\nimport Vorn.UI\nimport Vorn.Me\nimport Vorn.Account\nimport Vorn.Chat\n"
                           "import Vorn.Points\nimport Vorn.Compat\nItem {\n" + qml + "\n}\n").toUtf8(),
                          QUrl(QStringLiteral("qrc:/fixed_sizes.qml")));
        // create() hands the object to the caller, and setParentItem below sets only the visual
        // parent, so this pointer still owns the tree and deletes it at the end of the row.
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setParentItem(m_app->window()->contentItem());
        // Layout is partly deferred to the event loop. Five passes let it settle before measuring;
        // this is a fixed count, not a wait for a condition.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QQuickItem *target = find(root.get(), measured);
        QVERIFY2(target, qPrintable(measured));
        QCOMPARE(QSizeF(target->width(), target->height()), size);
    }
};

QTEST_MAIN(TestFixedSizes)
#include "tst_fixed_sizes.moc"
