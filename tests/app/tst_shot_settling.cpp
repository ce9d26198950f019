#include "AppDriver.h"

#include <API.h>
#include <NetImage.h>

#include <PageState.h>

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponder>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

// A page whose first load answers when a test says so.
class HeldPage : public PageState
{
    Q_OBJECT
    Q_PROPERTY(bool held READ loading WRITE hold NOTIFY loadingChanged)
public:
    explicit HeldPage(QObject *parent = nullptr)
        : PageState(parent, false)
    {
    }
    void hold(bool on) { setLoading(on); }
};

// A screenshot is kept once the screen has settled. These scenes hold one
// thing each that a person would see change a moment later; the driver must
// name it, and must not wait for what has already come to rest.
class TestShotSettling : public QObject
{
    Q_OBJECT

    QHttpServer m_server;
    quint16 m_port = 0;
    // Pictures asked for under /held/, answered only when a test says so.
    std::vector<std::shared_ptr<QHttpServerResponder>> m_held;

    static QByteArray png()
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(QColor(0x4A7FA8));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path));
    }

    static std::unique_ptr<QmlPageHost> host(const QString &body)
    {
        auto page = std::make_unique<QmlPageHost>(
            QmlPageHost::Options{{QStringLiteral("Vorn.UI"), QStringLiteral("ShotSettling")}});
        if (!page->load(body))
            return nullptr;
        return page;
    }

private slots:
    void initTestCase()
    {
        qmlRegisterType<HeldPage>("ShotSettling", 1, 0, "HeldPage");
        m_server.route(QStringLiteral("/held/<arg>"),
                       [this](const QString &, const QHttpServerRequest &, QHttpServerResponder &&responder) {
                           m_held.push_back(std::make_shared<QHttpServerResponder>(std::move(responder)));
                       });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port != 0);
        // Pictures over http load only while the service is a loopback host.
        API::setHost(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
    }

    void namesWhatIsStillOnItsWay_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected"); // how the reason starts; "" when settled

        QTest::newRow("plain page") << QStringLiteral("Rectangle { width: 300; height: 200 }") << QString();
        // The toast layer fades in and out; only its ends are a screen.
        QTest::newRow("toast mid-fade") << QStringLiteral("Item { objectName: \"toastLayer\"; opacity: 0.05 }")
                                        << QStringLiteral("toast fading");
        QTest::newRow("toast shown") << QStringLiteral("Item { objectName: \"toastLayer\"; opacity: 1 }") << QString();
        QTest::newRow("toast gone") << QStringLiteral("Item { objectName: \"toastLayer\"; opacity: 0 }") << QString();
        QTest::newRow("busy button") << QStringLiteral("BrandButton { width: 200; title: \"签到\"; loading: true }")
                                     << QStringLiteral("busy button");
        QTest::newRow("idle button") << QStringLiteral("BrandButton { width: 200; title: \"签到\" }") << QString();
        QTest::newRow("busy button on a hidden page")
            << QStringLiteral("Item { visible: false; BrandButton { width: 200; title: \"签到\"; loading: true } }")
            << QString();
        QTest::newRow("first load") << QStringLiteral("Item { width: 300; height: 200; LoadingHint { anchors.fill: parent } }")
                                    << QStringLiteral("first load");
        QTest::newRow("picture downloading")
            << QStringLiteral("NetImage { width: 120; height: 120; url: \"%1\" }").arg(url("/held/a.png"))
            << QStringLiteral("picture loading");
        QTest::newRow("avatar downloading")
            << QStringLiteral("Avatar { size: 76; url: \"%1\" }").arg(url("/held/b.png"))
            << QStringLiteral("picture loading");
        QTest::newRow("picture downloading on a hidden page")
            << QStringLiteral("Item { visible: false; NetImage { width: 120; height: 120; url: \"%1\" } }")
                   .arg(url("/held/c.png"))
            << QString();
        // A picture that may not load keeps its placeholder for good.
        QTest::newRow("picture refused")
            << QStringLiteral("NetImage { width: 120; height: 120; url: \"ftp://127.0.0.1/a.png\" }") << QString();
        QTest::newRow("no picture") << QStringLiteral("Avatar { size: 76 }") << QString();
        // A page may show its first load only as controls greyed until it answers.
        QTest::newRow("page loading") << QStringLiteral("Item { width: 300; height: 200; HeldPage { held: true } }")
                                      << QStringLiteral("page loading: HeldPage");
        QTest::newRow("page loaded") << QStringLiteral("Item { width: 300; height: 200; HeldPage {} }") << QString();
        QTest::newRow("page loading while hidden")
            << QStringLiteral("Item { visible: false; HeldPage { held: true } }") << QString();
    }
    void namesWhatIsStillOnItsWay()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        auto page = host(body);
        QVERIFY(page);
        // A download asked for has reached the server, so a row that expects
        // one sees it running and a row that expects none would have seen it.
        if (body.contains(QLatin1String("/held/")) && !expected.isEmpty())
            QTRY_VERIFY(!m_held.empty());
        const QString reason = AppDriver::unsettled(page->sceneRoot());
        if (expected.isEmpty())
            QVERIFY2(reason.isEmpty(), qPrintable(reason));
        else
            QVERIFY2(reason.startsWith(expected), qPrintable(reason));
        m_held.clear();
    }

    // A Behavior given a new value has not moved yet: the toast about to fade
    // in still reads opacity 0, the switch's knob about to slide its old x.
    void namesAnAnimationAboutToStart_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("toast fading in") << QStringLiteral(
            "Item { objectName: \"toastLayer\"; property bool on: false; opacity: on ? 1 : 0;"
            " visible: opacity > 0; Behavior on opacity { NumberAnimation { duration: 180 } } }")
                                         << QStringLiteral("toast fading");
        QTest::newRow("toast fading out") << QStringLiteral(
            "Item { objectName: \"toastLayer\"; property bool on: true; opacity: on ? 1 : 0;"
            " visible: opacity > 0; Behavior on opacity { NumberAnimation { duration: 180 } } }")
                                          << QStringLiteral("toast fading");
        QTest::newRow("switch sliding") << QStringLiteral(
            "Item { width: 300; height: 100; property bool on: false; KitSwitch { checked: parent.on } }")
                                        << QStringLiteral("animating x");
    }
    void namesAnAnimationAboutToStart()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        auto page = host(body);
        QVERIFY(page);
        QCOMPARE(AppDriver::unsettled(page->sceneRoot()), QString());
        // No event turn between the change and the look.
        page->root->setProperty("on", !page->root->property("on").toBool());
        const QString reason = AppDriver::unsettled(page->sceneRoot());
        QVERIFY2(reason.startsWith(expected), qPrintable(reason));
        QCOMPARE(AppDriver::settle(page->sceneRoot()), QString());
    }

    // Each size shoot() keeps is grabbed once settled at that size, not in
    // whatever the resize caught: here the toast starts fading out as the
    // window shrinks, and the smaller shot must show it gone.
    void everySizeIsShotSettled()
    {
        auto page = host(QStringLiteral(
            "Item { Rectangle { objectName: \"toastLayer\"; width: 200; height: 200; color: \"red\";"
            " opacity: Window.width > 1000 ? 1 : 0; visible: opacity > 0;"
            " Behavior on opacity { NumberAnimation { duration: 1000 } } } }"));
        QVERIFY(page);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        AppDriver::shoot(&page->window, QDir(dir.path()), QStringLiteral("twin"));
        QVERIFY(!QTest::currentTestFailed());
        const QImage large(dir.filePath(QStringLiteral("twin.png")));
        const QImage small(dir.filePath(QStringLiteral("twin-960x640.png")));
        QVERIFY(!large.isNull() && !small.isNull());
        QCOMPARE(large.pixelColor(100, 100), QColor(Qt::red));
        QCOMPARE(small.pixelColor(100, 100), QColor(Qt::white));
    }

    // A picture counts as loading until it is decoded and shown, not only
    // until its bytes arrive.
    void pictureSettlesOnceShown()
    {
        auto page = host(QStringLiteral("NetImage { objectName: \"shot\"; width: 120; height: 120; url: \"%1\" }")
                             .arg(url("/held/d.png")));
        QVERIFY(page);
        auto *picture = qobject_cast<NetImage *>(page->item("shot"));
        QVERIFY(picture);
        QTRY_VERIFY(!m_held.empty());
        QVERIFY(!AppDriver::unsettled(page->sceneRoot()).isEmpty());
        m_held.back()->write(png(), "image/png");
        m_held.clear();
        QCOMPARE(AppDriver::settle(page->sceneRoot()), QString());
        QVERIFY(picture->loaded());
    }
};

QTEST_MAIN(TestShotSettling)
#include "tst_shot_settling.moc"
