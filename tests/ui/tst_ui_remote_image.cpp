/*
 * Exercises the fetching, decoding and caching of remote pictures, and the QML item that draws
 * them, against HTTP servers inside the test process. A loader asks the shared cache first,
 * downloads on a miss, and ends with either a picture or one failed signal; many tests check both
 * the loader and the cache. VornService logs its requests so downloads can be counted, while
 * HeldPictures and DrippingHost control when and what a host answers. Servers and loaders need the
 * test's event loop, so replies are awaited with the QTRY macros. The cache and the request log
 * are emptied before each test.
 */
#include "API.h"
#include "ClaimingPictures.h"
#include "DecodeMemory.h"
#include "ImageCache.h"
#include "NetImage.h"
#include "RemoteImageLoader.h"
#include "RemotePictureDecoder.h"
#include "VornService.h"

#include <QBuffer>
#include <QHttpServer>
#include <QHttpServerResponder>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

// A second local server whose pictures answer only when the test says so.
class HeldPictures
{
public:
    // The handlers run from the event loop of the thread that made the server, so no request is
    // served while a test blocks without spinning it.
    HeldPictures()
    {
        // Moving the responder into the map leaves the request open until answer() is called. A
        // second request for the same name replaces the entry of the first.
        m_server.route(QStringLiteral("/held/<arg>"),
                       [this](const QString &name, const QHttpServerRequest &, QHttpServerResponder &&responder) {
                           m_waiting[name] = std::make_shared<QHttpServerResponder>(std::move(responder));
                       });
        m_server.route(QStringLiteral("/now/<arg>"), [](const QString &) {
            return QHttpServerResponse(QByteArray("image/png"), png(Qt::green));
        });
        // 21 MiB, just past the 20 MiB a body may have. The bytes are no picture either, but the
        // size is what this route is for.
        m_server.route(QStringLiteral("/huge"), [] {
            return QHttpServerResponse(QByteArray("image/png"), QByteArray(21 * 1024 * 1024, 'x'));
        });
        m_server.route(QStringLiteral("/bomb"), [] {
            return QHttpServerResponse(QByteArray("image/png"), ClaimingPictures::png(30000));
        });
        m_server.route(QStringLiteral("/bomb50k"), [] {
            return QHttpServerResponse(QByteArray("image/png"), ClaimingPictures::png(50000));
        });
        m_server.route(QStringLiteral("/jpegbomb50k"), [] {
            return QHttpServerResponse(QByteArray("image/jpeg"), ClaimingPictures::jpeg(50000, 50000));
        });
        m_server.route(QStringLiteral("/html"), [] {
            return QHttpServerResponse(QByteArray("image/png"), QByteArray("<html><body>502 Bad Gateway</body></html>"));
        });
        // The first 33 bytes of a PNG are its signature and its header chunk, so 40 bytes announce
        // a proper 8 x 8 picture. The noise after them makes it fail at the pixels instead of at
        // the signature.
        m_server.route(QStringLiteral("/pngheaderonly"), [] {
            return QHttpServerResponse(QByteArray("image/png"), png(Qt::red).left(40) + QByteArray(4000, '\x5a'));
        });
        // Pictures in other formats, each labelled a PNG and named like one.
        m_server.route(QStringLiteral("/format/<arg>"), [](const QString &name) {
            return QHttpServerResponse(QByteArray("image/png"), encoded(name.section(QLatin1Char('.'), 0, 0).toUtf8()));
        });
        // Every name gives the same photo, so a test can make as many distinct cache keys as it
        // needs from one encoded picture.
        m_server.route(QStringLiteral("/camera/<arg>"), [](const QString &) {
            return QHttpServerResponse(QByteArray("image/jpeg"), camera());
        });
        m_server.route(QStringLiteral("/text"), [] {
            return QHttpServerResponse(QByteArray("text/plain"), QByteArray("not a picture"));
        });
        // Port 0 lets the system pick a free one; listen() returns the port chosen, and url()
        // builds addresses from it.
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    // Turns true once the request has reached the server, which shows that the download is really
    // under way, and false again after answer().
    bool isWaiting(const QString &name) const { return m_waiting.count(name) != 0; }
    // A name that is not waiting is ignored without a word, so a test must first see isWaiting()
    // turn true; an answer given too early would be lost. The body is labelled image/png whatever
    // it holds.
    void answer(const QString &name, const QByteArray &body)
    {
        auto it = m_waiting.find(name);
        if (it == m_waiting.end())
            return;
        it->second->write(body, "image/png");
        m_waiting.erase(it);
    }

    static QByteArray png(const QColor &color, QSize size = QSize(8, 8))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        return bytes;
    }

    // A camera-size photo: 4000 × 3000 JPEG.
    static QByteArray camera()
    {
        // Built by the first call and kept for the rest of the run, since painting and encoding 12
        // million pixels for each request would be slow.
        static const QByteArray bytes = [] {
            QImage image(4000, 3000, QImage::Format_RGB32);
            image.fill(QColor(30, 120, 200));
            QByteArray out;
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "jpeg", 80);
            return out;
        }();
        return bytes;
    }

    // A 40 × 30 picture in `format`; "svg" is a vector drawing of that size.
    static QByteArray encoded(const QByteArray &format)
    {
        // Written by hand because QImage can save only raster formats.
        if (format == "svg")
            return QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" "
                              "height=\"30\"><rect width=\"40\" height=\"30\" fill=\"#0a0\"/></svg>\n");
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A format Qt cannot write leaves `bytes` empty; formatsByContent() checks for that before
        // it judges the decoder.
        image.save(&buffer, format.constData());
        return bytes;
    }

private:
    // Declared before m_waiting and so destroyed after it: responders still held go first, while
    // their server exists.
    QHttpServer m_server;
    quint16 m_port = 0;
    std::map<QString, std::shared_ptr<QHttpServerResponder>> m_waiting;
};

// A picture host that sends its header and then one byte now and then, or
// nothing more at all.
class DrippingHost : public QObject
{
public:
    // Answers as soon as a client connects, without reading the request. With `everyMs` of 0 or
    // less nothing follows the opening bytes; otherwise one byte is sent at each interval.
    explicit DrippingHost(int everyMs)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this, everyMs] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                // The promised 100000 bytes keep the client waiting for more. At one byte every 40
                // ms the rest would take over an hour, so the transfer ends in a test only when
                // the loader gives up.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n"
                              + HeldPictures::png(Qt::red).left(16));
                if (everyMs <= 0)
                    continue;
                // A child of the socket, so the timer stops and is deleted together with the
                // connection it writes to.
                auto *drip = new QTimer(socket);
                QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write("x"); });
                drip->start(everyMs);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/p.png").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

// Both servers are created once in initTestCase() and serve every test, so a name used under
// /held/ in one test should not be reused in another.
class TstUiRemoteImage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<VornService> m_service;
    std::unique_ptr<HeldPictures> m_held;

    QString avatar(const QString &key) const
    {
        return m_service->baseUrl() + QStringLiteral("/static/v3/avatars/") + key + QStringLiteral(".png");
    }
    // Adds up log entries whose path matches exactly. The log belongs to m_service, so requests to
    // HeldPictures do not appear in it, and init() makes the number a count for the current test.
    int requestsFor(const QString &path) const
    {
        int n = 0;
        for (const LoggedRequest &r : m_service->requestLog())
            n += r.path == path;
        return n;
    }
    // Loads `url` with a fresh loader and waits until it has the picture.
    bool warm(const QString &url)
    {
        // The loader ends with this function, but the picture stays in the shared cache, which is
        // what callers are after. A failed load shows as false once the wait times out.
        RemoteImageLoader loader;
        loader.load(url);
        return QTest::qWaitFor([&] { return loader.hasImage(); });
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<VornService>();
        QVERIFY(m_service->listen(0));
        // The service address is plain http on loopback. By the rules in urlPolicy_data() that is
        // what lets http pictures through, and the test servers offer nothing else.
        API::setHost(m_service->baseUrl());
        QCOMPARE(API::host(), m_service->baseUrl());
        m_held = std::make_unique<HeldPictures>();
    }
    void init()
    {
        // Runs before each data row too. Without it a picture cached by an earlier test would hide
        // a missing download, and the checks for an empty cache would fail.
        ImageCache::shared().clear();
        m_service->clearRequestLog();
    }

    void oneDownloadPerKey()
    {
        const QString url = avatar(QStringLiteral("demo_once"));
        RemoteImageLoader first;
        first.load(url);
        QTRY_VERIFY(first.hasImage());
        first.load(url);
        QVERIFY(!first.isDownloading());
        // A second view of the same URL shows the picture at once, from the cache.
        RemoteImageLoader second;
        second.load(url);
        // Checked with no turn of the event loop after load(), so the picture must have been set
        // inside that call.
        QVERIFY(second.hasImage());
        QCOMPARE(second.image(), first.image());
        QCOMPARE(requestsFor(QStringLiteral("/static/v3/avatars/demo_once.png")), 1);
    }

    void errorPageLeavesPlaceholderAndIsNotRetried()
    {
        const QString url = m_service->baseUrl() + QStringLiteral("/static/v3/avatars/nope");
        RemoteImageLoader loader;
        QSignalSpy failed(&loader, &RemoteImageLoader::failed);
        loader.load(url);
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(!loader.hasImage());
        // Asking the same loader for an address that has just failed must start nothing; the
        // request count of 1 confirms it on the server's side.
        loader.load(url);
        QVERIFY(!loader.isDownloading());
        QCOMPARE(requestsFor(QStringLiteral("/static/v3/avatars/nope")), 1);
        QVERIFY(!ImageCache::shared().image(url));
    }

    void undecodableOrOversizedBodies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("text body") << "/text";
        QTest::newRow("more than 20 MiB") << "/huge";
        // 30000 x 30000 pixels at 4 bytes each would need 3.6 GB, though the body itself is small.
        QTest::newRow("claims 30000 x 30000, refused unread") << "/bomb";
        QTest::newRow("png claims 50000 x 50000") << "/bomb50k";
        QTest::newRow("jpeg claims 50000 x 50000") << "/jpegbomb50k";
        QTest::newRow("error page labelled a picture") << "/html";
        QTest::newRow("png signature, then noise") << "/pngheaderonly";
        QTest::newRow("svg avatar") << "/format/svg.png";
        QTest::newRow("tiff avatar") << "/format/tiff.png";
        QTest::newRow("ico") << "/format/ico.png";
        QTest::newRow("bmp") << "/format/bmp.png";
    }
    void undecodableOrOversizedBodies()
    {
        QFETCH(QString, path);
        RemoteImageLoader loader;
        QSignalSpy failed(&loader, &RemoteImageLoader::failed);
        loader.load(m_held->url(path));
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(!loader.hasImage());
        // Holds only because init() emptied the cache. A failed body must not leave an entry, or
        // other views would be served from it.
        QCOMPARE(ImageCache::shared().count(), 0);
    }

    // Only these formats decode, known by their first bytes whatever the
    // address says; every other picture is the placeholder.
    void formatsByContent_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("shown");
        QTest::newRow("jpeg") << QByteArray("jpeg") << true;
        QTest::newRow("png") << QByteArray("png") << true;
        QTest::newRow("webp") << QByteArray("webp") << true;
        QTest::newRow("svg") << QByteArray("svg") << false;
        QTest::newRow("tiff") << QByteArray("tiff") << false;
        QTest::newRow("ico") << QByteArray("ico") << false;
        QTest::newRow("bmp") << QByteArray("bmp") << false;
        QTest::newRow("ppm") << QByteArray("ppm") << false;
    }
    void formatsByContent()
    {
        QFETCH(QByteArray, format);
        QFETCH(bool, shown);
        const QByteArray bytes = HeldPictures::encoded(format);
        QVERIFY(!bytes.isEmpty());
        // Every one of them is readable by this machine's Qt.
        QVERIFY(!QImage::fromData(bytes).isNull() || format == "svg");
        // decode() is static and works on bytes alone, so the formats are checked here without a
        // server, a loader or the cache.
        const QImage decoded = RemoteImageLoader::decode(bytes);
        QCOMPARE(decoded.isNull(), !shown);
        if (shown)
            QCOMPARE(decoded.size(), QSize(40, 30));
        // sniff() must agree with decode(): it returns an empty result for exactly the formats
        // that are refused.
        QCOMPARE(RemotePictureDecoder::sniff(bytes).isEmpty(), !shown);
    }

    // GIF (which Qt does not write): the first frame of a hand-made
    // two-frame file.
    void gifFirstFrame()
    {
        // 2 × 1, global palette {red, blue}; frame 1 red, frame 2 blue.
        const QByteArray gif = QByteArray::fromHex(
            "474946383961020001008001"
            "00ff00000000ff"
            "21f904000a000000" "2c000000000200010000" "0202040a00"
            "21f904000a000000" "2c000000000200010000" "02024c0a00"
            "3b");
        const QImage image = RemoteImageLoader::decode(gif);
        QCOMPARE(image.size(), QSize(2, 1));
        // The two frames differ in colour, so a decoder that returned the last one would be
        // caught.
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
    }

    // A GIF whose screen (62978 px wide) is far wider than the frame it
    // announces (2 × 1) is still kept within the bound.
    void gifWiderThanAnnounced()
    {
        const QByteArray gif = QByteArray::fromBase64("R0lGODdhAvYBAIABAP8ACgAAACwAAAgAAgABAAACAkz/VP8=");
        const QImage image = RemoteImageLoader::decode(gif, QSize(64, 64), true);
        // Keeping to the bound must not be done by refusing: the picture still has to decode.
        QVERIFY(!image.isNull());
        QVERIFY2(image.width() <= RemotePictureDecoder::kMaxSide, qPrintable(QString::number(image.width())));
    }

    // Without a drawn size a picture whose canvas is far larger than any view
    // is kept at most 2048 px on its longest side.
    void largeCanvasDecodedSmaller_data()
    {
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("kept");
        QTest::newRow("png 5000 square") << QSize(5000, 5000) << QByteArray("png") << QSize(2048, 2048);
        // The height becomes 2000 * 2048 / 5000 = 819.2, cut to 819. In the last row the longest
        // side is exactly at the bound, so nothing changes.
        QTest::newRow("jpeg 5000 x 2000") << QSize(5000, 2000) << QByteArray("jpeg") << QSize(2048, 819);
        QTest::newRow("png tall") << QSize(600, 4096) << QByteArray("png") << QSize(300, 2048);
        QTest::newRow("png small stays") << QSize(2048, 100) << QByteArray("png") << QSize(2048, 100);
    }
    void largeCanvasDecodedSmaller()
    {
        QFETCH(QSize, canvas);
        QFETCH(QByteArray, format);
        QFETCH(QSize, kept);
        QImage image(canvas, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, format.constData()));
        const QImage decoded = RemoteImageLoader::decode(bytes);
        QCOMPARE(decoded.size(), kept);
    }

    // A host that stops sending, or drips a byte at a time, is given up on.
    // A picture is decoded at the size of the view that shows it: covering
    // the box (fill) or fitting in it, never enlarged.
    void decodedForItsBox_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QSize>("kept");
        // The photo is 4000 x 3000. Fill takes the larger of the two ratios, here 64 / 3000, so
        // the width is 85.3, cut to 85; fit takes the smaller, so 200 x 120 gives 120 / 3000 and a
        // width of 160.
        QTest::newRow("avatar 64, fill") << QSize(64, 64) << true << QSize(85, 64);
        QTest::newRow("thumbnail 200 x 120, fit") << QSize(200, 120) << false << QSize(160, 120);
        QTest::newRow("viewer 1920 x 1200, fill") << QSize(1920, 1200) << true << QSize(1920, 1440);
        // The result may pass 2048 pixels here, since that bound stands in for a box only when
        // none is given, as the next row shows.
        QTest::newRow("larger than the picture") << QSize(6000, 6000) << false << QSize(4000, 3000);
        QTest::newRow("no size given") << QSize() << true << QSize(2048, 1536);
    }
    void decodedForItsBox()
    {
        QFETCH(QSize, box);
        QFETCH(bool, fill);
        QFETCH(QSize, kept);
        QCOMPARE(RemoteImageLoader::decode(HeldPictures::camera(), box, fill).size(), kept);
    }

    // A thumbnail keeps a thumbnail's pixels; grown (or a viewer of the same
    // address), it asks again and gets more; a small view is then served by
    // the larger picture without a download.
    void netImageDecodesAtItsDrawnSize()
    {
        const QString url = m_held->url(QStringLiteral("/camera/a.jpg"));
        QQmlEngine engine;
        // Lets the engine find the Vorn.UI module that the inline QML imports.
        engine.addImportPath(QStringLiteral(VORN_QML_DIR));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Vorn.UI\nWindow { visible: true; width: 700; height: 500\n"
                          "property alias img: img\nNetImage { id: img; width: 60; height: 60; url: \"" + url.toUtf8() + "\" } }",
                          QUrl(QStringLiteral("qrc:/inline/Net.qml")));
        // Declared after the engine, so the window and its items are destroyed while the engine
        // still exists.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        auto *img = root->property("img").value<NetImage *>();
        QTRY_VERIFY(img->loaded());
        const qreal ratio = window->effectiveDevicePixelRatio();
        const QSize small = img->loader()->image().size();
        // Covering a 60 x 60 box with a 4:3 photo takes about 80 x 60, times the screen's pixel
        // ratio. The upper limit of 200 leaves slack but still rules out a full-size decode.
        QVERIFY2(small.height() >= 60 * ratio && small.width() <= 200 * ratio,
                 qPrintable(QStringLiteral("%1 x %2").arg(small.width()).arg(small.height())));

        img->setSize(QSizeF(640, 480));
        // The old picture stays loaded while the new one is fetched, so the wait is on its width
        // and not on loaded().
        QTRY_VERIFY(img->loader()->image().width() >= 640 * ratio);
        QVERIFY(img->loader()->image().width() <= 800 * ratio);

        RemoteImageLoader thumb;
        thumb.load(url, QSize(60, 60), true);
        // No event loop turn lies between load() and this check, so the larger cached picture must
        // have served the small box.
        QVERIFY(thumb.hasImage());
        QVERIFY(!thumb.isDownloading());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(!window->grabWindow().isNull());
    }

    // A view laid out late (a busy machine, a layout settled turns later)
    // asks for nothing until it has a size, then gets its picture at that
    // size: never a decode at some size of its own choosing first.
    void netImageWaitsForItsSize()
    {
        const QString url = m_held->url(QStringLiteral("/camera/late.jpg"));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral(VORN_QML_DIR));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Vorn.UI\nWindow { visible: true; width: 700; height: 500\n"
                          "property alias img: img\nNetImage { id: img; url: \"" + url.toUtf8() + "\" } }",
                          QUrl(QStringLiteral("qrc:/inline/Late.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        auto *img = root->property("img").value<NetImage *>();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Gives a load that started too early time to show itself before the three checks below.
        QTest::qWait(300);
        QCOMPARE(img->loader()->loadedKey(), QString());
        QVERIFY(!img->loader()->isDownloading());
        QVERIFY(!img->loaded());

        // 256 x 192 has the photo's own 4:3 shape, so fill and fit agree and the decoded size can
        // be compared exactly.
        img->setSize(QSizeF(256, 192));
        QTRY_VERIFY(img->loaded());
        const qreal ratio = window->effectiveDevicePixelRatio();
        QCOMPARE(img->loader()->image().size(), (QSizeF(256, 192) * ratio).toSize());
        // The cached copy is checked as well: an earlier decode at a larger size would still be
        // there and would serve this view.
        QCOMPARE(ImageCache::shared().image(url)->size(), (QSizeF(256, 192) * ratio).toSize());
    }

    // When the last decode of a burst has ended, the decoding threads hand
    // back the memory their decodes left.
    void decodersHandBackAfterABurst()
    {
        const int before = DecodeMemory::instance().bursts();
        std::vector<std::unique_ptr<RemoteImageLoader>> loaders;
        // Each address is different, so all six pictures are downloaded and decoded rather than
        // shared through the cache.
        for (int i = 0; i < 6; ++i) {
            loaders.push_back(std::make_unique<RemoteImageLoader>());
            loaders.back()->load(m_held->url(QStringLiteral("/camera/burst%1.jpg").arg(i)), QSize(200, 150), true);
        }
        QTRY_VERIFY(std::all_of(loaders.cbegin(), loaders.cend(), [](const auto &l) { return l->hasImage(); }));
        // Only a rise is asked for, since timing decides whether the six decodes end as one burst
        // or several.
        QTRY_VERIFY(DecodeMemory::instance().bursts() > before);
    }

    void stalledDownloadsEnd_data()
    {
        QTest::addColumn<int>("dripMs");
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<int>("wholeMs");
        // In each row one limit is short and the other a full minute. The test waits 10 seconds at
        // most, so only the short limit can end the download in time.
        QTest::newRow("silent after the header") << 0 << 300 << 60'000;
        QTest::newRow("one byte now and then") << 40 << 60'000 << 400;
    }
    void stalledDownloadsEnd()
    {
        QFETCH(int, dripMs);
        QFETCH(int, idleMs);
        QFETCH(int, wholeMs);
        const auto before = RemoteImageLoader::limits();
        RemoteImageLoader::setLimits({idleMs, wholeMs});
        // The limits are shared by all loaders. The guard puts them back even when a failed check
        // returns early, so later tests do not run with 300 ms.
        auto restore = qScopeGuard([&] { RemoteImageLoader::setLimits(before); });
        DrippingHost host(dripMs);
        RemoteImageLoader loader;
        QSignalSpy failed(&loader, &RemoteImageLoader::failed);
        loader.load(host.url());
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10'000);
        QVERIFY(!loader.hasImage());
        QVERIFY(!loader.isDownloading());
        QCOMPARE(ImageCache::shared().count(), 0);
    }

    // loadedKey() is expected to take over the text even where nothing can be loaded from it; only
    // the empty string leaves it empty.
    void emptyAndInvalidStartNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("loadedKey");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not a url") << "::not a url::" << "::not a url::";
        QTest::newRow("relative") << "/static/v3/avatars/x.png" << "/static/v3/avatars/x.png";
        QTest::newRow("file scheme") << "file:///etc/passwd" << "file:///etc/passwd";
    }
    void emptyAndInvalidStartNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, loadedKey);
        RemoteImageLoader loader;
        loader.load(text);
        QCOMPARE(loader.loadedKey(), loadedKey);
        QVERIFY(!loader.isDownloading());
        QVERIFY(!loader.hasImage());
    }

    // From a slow uncached URL A to a cached URL B: B at once, A's late answer never.
    void lateAnswerNeverReplacesNewerPicture()
    {
        const QString cached = avatar(QStringLiteral("demo_b"));
        QVERIFY(warm(cached));
        const QImage b = *ImageCache::shared().image(cached);

        RemoteImageLoader loader;
        QSignalSpy changed(&loader, &RemoteImageLoader::imageChanged);
        const QString slow = m_held->url(QStringLiteral("/held/a"));
        loader.load(slow);
        // The first request must be open at the server before the switch, or there would be no
        // late answer to test.
        QTRY_VERIFY(m_held->isWaiting(QStringLiteral("a")));
        loader.load(cached);
        QCOMPARE(loader.image(), b);
        // One change in all: starting the slow load showed nothing new, and the cached picture
        // counts once.
        QCOMPARE(changed.count(), 1);
        QVERIFY(!loader.isDownloading());

        m_held->answer(QStringLiteral("a"), HeldPictures::png(Qt::red));
        // A later, unrelated download through the same network path has finished,
        // so A's answer has had every chance to arrive.
        QVERIFY(warm(m_held->url(QStringLiteral("/now/after"))));
        QCOMPARE(loader.image(), b);
        QCOMPARE(changed.count(), 1);
        // A loader moved on to another address is expected to leave nothing in the cache for the
        // old one. Destroying the loader is different, as releasedLoaderStillFillsCache() shows.
        QVERIFY(!ImageCache::shared().image(slow));
    }

    void releasedLoaderStillFillsCache()
    {
        const QString slow = m_held->url(QStringLiteral("/held/gone"));
        auto loader = std::make_unique<RemoteImageLoader>();
        loader->load(slow);
        QTRY_VERIFY(m_held->isWaiting(QStringLiteral("gone")));
        // Destroyed while the request is still open, so the download has to outlive the loader
        // that began it in order to fill the cache.
        loader.reset();
        m_held->answer(QStringLiteral("gone"), HeldPictures::png(Qt::red));
        QTRY_VERIFY(ImageCache::shared().image(slow).has_value());
    }

    void netImageKeepsOldPictureWhileAndAfterNewFails()
    {
        const QString good = avatar(QStringLiteral("demo_keep"));
        QVERIFY(warm(good));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral(VORN_QML_DIR));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Vorn.UI\nWindow { visible: true; width: 100; height: 100\n"
                          "property alias img: img\nNetImage { id: img; width: 60; height: 60; url: \"" + good.toUtf8() + "\" } }",
                          QUrl(QStringLiteral("qrc:/inline/Net.qml")));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *img = root->property("img").value<NetImage *>();
        // Checked without waiting: warm() has put the picture in the cache, so the item has it as
        // soon as it is created.
        QVERIFY(img->loaded());
        const QImage before = img->loader()->image();

        const QString slow = m_held->url(QStringLiteral("/held/next"));
        img->setUrl(slow);
        QTRY_VERIFY(m_held->isWaiting(QStringLiteral("next")));
        QVERIFY(img->loaded()); // still the old picture while the new one loads
        // Attached before the answer is given, so the one failure cannot slip by uncounted.
        QSignalSpy failed(img->loader(), &RemoteImageLoader::failed);
        m_held->answer(QStringLiteral("next"), QByteArray("<html>oops</html>"));
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(img->loader()->image(), before);

        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QImage shot = window->grabWindow();
        // Rounded corners: the very corner pixel is not the picture.
        QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::white));
    }

    void urlPolicy_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("apiHost");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https anywhere") << "https://cdn.example.com/a.png" << "https://api.example.com" << true;
        QTest::newRow("http with https service") << "http://cdn.example.com/a.png" << "https://api.example.com" << false;
        QTest::newRow("http with loopback service") << "http://127.0.0.1:8787/a.png" << "http://127.0.0.1:8787" << true;
        QTest::newRow("http with localhost service") << "http://localhost:9/a.png" << "http://localhost:9" << true;
        QTest::newRow("http with v6 loopback service") << "http://[::1]:9/a.png" << "http://[::1]:9" << true;
        // Plain http needs a service that is itself http on loopback; a loopback address served by
        // https does not open it.
        QTest::newRow("http with https loopback service") << "http://127.0.0.1/a.png" << "https://127.0.0.1" << false;
        // The three refused schemes are paired with the loopback http service, the most permissive
        // case, so the refusal must come from the scheme itself.
        QTest::newRow("ftp") << "ftp://cdn.example.com/a.png" << "http://127.0.0.1:8787" << false;
        QTest::newRow("file") << "file:///tmp/a.png" << "http://127.0.0.1:8787" << false;
        QTest::newRow("data") << "data:image/png;base64,AAAA" << "http://127.0.0.1:8787" << false;
        QTest::newRow("no host") << "https:///a.png" << "https://api.example.com" << false;
    }
    void urlPolicy()
    {
        QFETCH(QString, url);
        QFETCH(QString, apiHost);
        QFETCH(bool, allowed);
        QCOMPARE(RemoteImageLoader::isAllowed(QUrl(url), apiHost), allowed);
    }
};

QTEST_MAIN(TstUiRemoteImage)
#include "tst_ui_remote_image.moc"
