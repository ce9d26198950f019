/*
 * Drives the demo service over HTTP to pin how it handles pictures: what an upload needs to be
 * accepted, how stored files are served back, and which pictures a post may carry. The multipart
 * body is assembled by hand, so tests can send bodies broken in chosen ways. The demo client
 * uploads and posts, while a second client that never signs in fetches the results, so reading a
 * picture must work without a session. Tables pair an input with the status it must get, and one
 * refusal test also looks straight into the service's store.
 */
#include "DemoServiceTest.h"
#include "SampleJpeg.h"
#include "ServiceStore.h"

#include <QImage>
#include <QJsonArray>
#include <QtTest>

namespace {
// The body the client builds: one part "file" with a JPEG and a CRLF framing.
QByteArray multipart(const QByteArray &boundary, const QByteArray &name, const QByteArray &data,
                     const QByteArray &fileName = "vorn_1700000000.jpg")
{
    QByteArray body;
    // The delimiter line is two dashes plus the boundary, so a boundary that itself starts with
    // four dashes gives six in the body.
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + fileName + "\"\r\n";
    // The empty line ends the part's headers; without it the picture bytes would be read as
    // headers.
    body += "Content-Type: image/jpeg\r\n\r\n";
    body += data;
    // The CRLF before the closing delimiter belongs to the framing, not to the file, which is why
    // the served bytes can equal the uploaded ones exactly.
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}
}

class TestServiceUpload : public DemoServiceTest
{
    Q_OBJECT
private:

    // The boundary goes into the request header and must be the one the body was built with, so a
    // caller with its own boundary passes it to both.
    ServiceClient::Answer upload(const QByteArray &body, const QByteArray &boundary = "----VornBoundary1700000000123")
    {
        return demo->send("POST", "/api/upload", body, "multipart/form-data; boundary=" + boundary);
    }

private slots:
    void init()
    {
        // QtTest calls init before each test function and again before each data row, so rows
        // start afresh here.
        startDemo();
    }

    void uploadRoundTrip()
    {
        const QByteArray boundary = "----VornBoundary1700000000123";
        const QByteArray red = sampleJpeg({32, 24}, Qt::red), blue = sampleJpeg({32, 24}, Qt::blue);
        // Both uploads carry the same default file name but different pixels, so a service that
        // stored by client name would overwrite the first picture.
        const auto first = upload(multipart(boundary, "file", red));
        const auto second = upload(multipart(boundary, "file", blue));
        QCOMPARE(first.status, 200);
        QCOMPARE(second.status, 200);

        const QString url = first.json.value("url").toString();
        const QString path = first.json.value("path").toString();
        QVERIFY2(url.startsWith(service->baseUrl() + "/static/uploads/"), qPrintable(url));
        // The answer gives the address twice, once with the host and once as a bare path, and the
        // two must agree.
        QVERIFY(url.endsWith(path));
        QVERIFY2(!url.contains("vorn_1700000000"), "the client's file name is never used");
        QVERIFY2(second.json.value("url").toString() != url, "same client file name, distinct stored files");

        ServiceClient anonymous(service->baseUrl());
        const auto served = anonymous.get(path);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.contentType, QByteArray("image/jpeg"));
        // Compares bytes, not pixels: the picture must come back as it was sent, with no
        // re-encoding.
        QCOMPARE(served.body, red);
        QCOMPARE(anonymous.get(second.json.value("path").toString()).body, blue);
        QCOMPARE(anonymous.get("/static/uploads/0000000000000000.jpg").status, 404);
    }

    void badUploadsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("status");
        // One boundary serves all rows, so each row differs from a good upload in a single
        // respect.
        const QByteArray b = "XyZboundary";
        const QByteArray type = "multipart/form-data; boundary=" + b;
        const QByteArray good = multipart(b, "file", sampleJpeg({32, 24}, Qt::green));
        // The length is given explicitly: 8 signature bytes and 4 dots make 12.
        QTest::newRow("not a jpeg") << multipart(b, "file", QByteArray("\x89PNG\r\n\x1a\n....", 12)) << type << 415;
        // Starts like a JPEG but has no picture behind it (4 + 7 = 11 bytes), so checking the
        // first bytes is not enough to pass.
        QTest::newRow("jpeg magic only") << multipart(b, "file", QByteArray("\xFF\xD8\xFF\xE0garbage", 11)) << type << 415;
        QTest::newRow("no file part") << multipart(b, "photo", sampleJpeg({32, 24}, Qt::green)) << type << 400;
        QTest::newRow("empty file") << multipart(b, "file", QByteArray()) << type << 400;
        // The closing delimiter takes 4 + 11 + 4 = 19 bytes here, so cutting 20 removes it whole
        // and one byte of the picture. The answer must be 400 for the broken framing, not 415.
        QTest::newRow("truncated") << good.left(good.size() - 20) << type << 400;
        QTest::newRow("no boundary") << good << QByteArray("multipart/form-data") << 400;
        QTest::newRow("json instead") << QByteArray("{}") << QByteArray("application/json") << 400;
        QTest::newRow("wrong boundary") << good << QByteArray("multipart/form-data; boundary=other") << 400;
    }
    void badUploadsAreRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, status);
        // Emptied first, so the check at the end proves that this refused request stored nothing.
        service->store().media.clear();
        const auto a = demo->send("POST", "/api/upload", body, contentType);
        QCOMPARE(a.status, status);
        QVERIFY(!a.detail().isEmpty());
        QVERIFY(service->store().media.isEmpty());
    }

    void oversizedUploadIsRefused()
    {
        QByteArray big = sampleJpeg({32, 24}, Qt::red);
        // The padding follows a real JPEG, so the start of the file looks valid and size is the
        // reason to refuse. The padding alone is 10 MiB plus one byte; the JPEG comes on top, so
        // this does not pin the exact limit.
        big.append(QByteArray(10 * 1024 * 1024 + 1, 'x'));
        const auto a = upload(multipart("----VornBoundary1700000000123", "file", big));
        QCOMPARE(a.status, 413);
        QVERIFY(!a.detail().isEmpty());
    }

    void avatarsAreGeneratedPngs_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("seeded") << "/static/v3/avatars/demo_01.png" << 200;
        // A key with no special standing must still get a picture, not a 404.
        QTest::newRow("any key") << "/static/v3/avatars/u42.png" << 200;
        QTest::newRow("not png") << "/static/v3/avatars/demo_01.jpg" << 404;
        // The slashes are percent-encoded, so the path climbs directories only once decoded.
        QTest::newRow("traversal") << "/static/v3/avatars/..%2F..%2Fetc%2Fpasswd" << 404;
    }
    void avatarsAreGeneratedPngs()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        ServiceClient anonymous(service->baseUrl());
        const auto a = anonymous.get(path);
        QCOMPARE(a.status, status);
        if (status == 200) {
            QCOMPARE(a.contentType, QByteArray("image/png"));
            // Decoding the body proves it is a real PNG and not just labelled as one.
            QVERIFY(!QImage::fromData(a.body, "PNG").isNull());
        }
    }

    // A post carries only pictures its author uploaded here; anything else,
    // another person's upload included, is refused.
    void postPicturesMustBeOwnUploads_data()
    {
        // Rows hold a key instead of an address, because QtTest runs the _data function before
        // init, when the uploads do not exist yet.
        QTest::addColumn<QString>("whose");
        QTest::addColumn<int>("status");
        QTest::newRow("own upload, its url") << "own url" << 200;
        QTest::newRow("own upload, its path") << "own path" << 200;
        QTest::newRow("someone else's upload") << "other" << 400;
        QTest::newRow("never uploaded") << "made up" << 400;
        QTest::newRow("a seeded picture") << "seeded" << 400;
        QTest::newRow("another host") << "remote" << 400;
    }
    void postPicturesMustBeOwnUploads()
    {
        QFETCH(QString, whose);
        QFETCH(int, status);
        const auto mine = upload(multipart("----VornBoundary1700000000123", "file", sampleJpeg({32, 24}, Qt::red)));
        ServiceClient other(service->baseUrl());
        // Ownership needs a second account: this upload is valid and stored, yet must not be
        // usable in the demo client's post.
        QVERIFY(other.signIn("13600136000"));
        const auto theirs = other.upload(sampleJpeg({32, 24}, Qt::blue));
        QCOMPARE(theirs.status, 200);
        // Turns the row's key into an address. "remote" joins the path of an upload that does
        // belong to the author to a foreign host, so a check of the path alone would wrongly
        // accept it.
        const QHash<QString, QString> address{
            {"own url", mine.json.value("url").toString()},
            {"own path", mine.json.value("path").toString()},
            {"other", theirs.json.value("url").toString()},
            {"made up", service->baseUrl() + "/static/uploads/0000000000000000.jpg"},
            {"seeded", "static/media/post_1_1.jpg"},
            {"remote", "https://example.com" + mine.json.value("path").toString()},
        };
        const auto a = demo->post("/api/daily", {{"text", "x"}, {"scene", "day"}, {"comment_scope", "all"},
                                                 {"media", QJsonArray{QJsonObject{{"url", address.value(whose)},
                                                                                  {"type", "image"}}}}});
        QCOMPARE(a.status, status);
        if (status != 200)
            QVERIFY(!a.detail().isEmpty());
    }

    void seededPostPicturesAreServed()
    {
        const auto feed = demo->get("/api/daily?limit=30");
        QCOMPARE(feed.status, 200);
        int pictures = 0;
        ServiceClient anonymous(service->baseUrl());
        for (const auto &post : feed.json.value("posts").toArray()) {
            for (const auto &m : post.toObject().value("media").toArray()) {
                // The feed gives seeded pictures as paths without a leading slash, so one is
                // added.
                const auto a = anonymous.get("/" + m.toString());
                QCOMPARE(a.status, 200);
                QVERIFY(!QImage::fromData(a.body, "JPEG").isNull());
                ++pictures;
            }
        }
        // Without this count the test would pass on a feed with no pictures, since the loops would
        // check nothing.
        QVERIFY(pictures >= 5);
    }
};

QTEST_MAIN(TestServiceUpload)
#include "tst_service_upload.moc"
