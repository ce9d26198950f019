/*
 * Tests a picture upload from both ends: the exact request that a service receives, and how an
 * answer becomes a stored name or an error message. Each test sets the host on the API class
 * before it makes its own API object. The asynchronous calls are run to their end with
 * QCoro::waitFor, so the steps can be written in order.
 */
#include "API.h"
#include "CannedServer.h"
#include "MemoryStore.h"
#include "SampleJpeg.h"
#include "VornService.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtTest>

namespace {

QByteArray jpegBytes()
{
    return sampleJpeg(QSize(32, 24), QColor(200, 120, 80));
}

// Each API gets a store state of its own, and its cookies are restored before the caller can send
// a request.
std::unique_ptr<API> makeApi()
{
    auto api = std::make_unique<API>(std::make_unique<MemoryStore>(std::make_shared<MemoryStoreState>()));
    QCoro::waitFor(api->restoreCookies());
    return api;
}

} // namespace

class TestUpload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void serviceReceivesTheFormByteForByte();
    void readsTheStoredName_data();
    void readsTheStoredName();

private:
    CannedServer m_canned;
};

void TestUpload::initTestCase()
{
    // When this fails, Qt Test skips the test functions, so they can rely on a listening server.
    QVERIFY(m_canned.listen());
}

void TestUpload::serviceReceivesTheFormByteForByte()
{
    VornService service;
    QVERIFY(service.listen());
    API::setHost(service.baseUrl());
    auto api = makeApi();
    QVERIFY(QCoro::waitFor(api->post(QStringLiteral("/api/auth/login"),
        QJsonObject{{"phone", VornService::demoPhone()}, {"code", VornService::demoCode()}})).ok());
    // Drops the login from the log, so that the upload must be the one request in it.
    service.clearRequestLog();

    // Bytes that look like a form line must pass untouched inside the picture.
    const QByteArray jpeg = jpegBytes() + QByteArray("\r\n--\r\n", 6);
    // The space and the non-ASCII letters must arrive as plain UTF-8 in the filename, without
    // percent or other encoding.
    const QString name = QStringLiteral("相册 1.jpg");
    const Result<QString> r = QCoro::waitFor(api->upload(jpeg, name));
    QVERIFY2(r.ok(), qPrintable(r.message()));

    QCOMPARE(service.requestLog().size(), 1);
    const LoggedRequest got = service.requestLog().first();
    QCOMPARE(got.method, QByteArray("POST"));
    QCOMPARE(got.path, QStringLiteral("/api/upload"));
    QVERIFY(!got.hasHeader("Accept"));
    QCOMPARE(got.header("User-Agent"), QByteArray("VornMac/1.0.0 (macOS)"));
    QVERIFY(got.hasHeader("Cookie"));

    const QRegularExpression contentType(QStringLiteral("^multipart/form-data; boundary=(----VornBoundary[0-9]{13,})$"));
    const auto m = contentType.match(QString::fromLatin1(got.header("Content-Type")));
    QVERIFY2(m.hasMatch(), got.header("Content-Type").constData());
    // Only the boundary's form is known beforehand, so it is read from the header and the whole
    // expected body is built around it.
    const QByteArray boundary = m.captured(1).toLatin1();
    const QByteArray expected = "--" + boundary + "\r\n"
        "Content-Disposition: form-data; name=\"file\"; filename=\"" + name.toUtf8() + "\"\r\n"
        "Content-Type: image/jpeg\r\n"
        "\r\n" + jpeg + "\r\n"
        "--" + boundary + "--\r\n";
    QCOMPARE(got.body, expected);

    // The answer's url serves the stored picture back.
    QVERIFY(r.value.startsWith(service.baseUrl()));
    QNetworkAccessManager nam;
    // Declared after nam, the reply is destroyed before its manager. The spy is attached before
    // the event loop runs again, so it cannot miss finished.
    std::unique_ptr<QNetworkReply> back(nam.get(QNetworkRequest(QUrl(r.value))));
    QSignalSpy done(back.get(), &QNetworkReply::finished);
    QVERIFY(done.wait());
    QCOMPARE(back->readAll(), jpeg);
}

void TestUpload::readsTheStoredName_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    QTest::newRow("url") << 200 << QByteArray(R"({"url":"https://cdn/x.jpg","path":"/p"})") << "https://cdn/x.jpg" << "";
    QTest::newRow("path when url empty") << 200 << QByteArray(R"({"url":"","path":"/static/p.jpg"})") << "/static/p.jpg" << "";
    QTest::newRow("number url") << 200 << QByteArray(R"({"url":42})") << "42" << "";
    // Status 200 alone is not success: without a usable name the upload fails with a fixed text.
    QTest::newRow("both empty") << 200 << QByteArray(R"({"url":"","path":""})") << "" << "上传失败";
    QTest::newRow("empty body") << 200 << QByteArray() << "" << "上传失败";
    QTest::newRow("array") << 200 << QByteArray(R"(["x"])") << "" << "上传失败";
    QTest::newRow("not json") << 200 << QByteArray("ok") << "" << "上传失败";
    // The server's own detail becomes the message; without a body, as in the next row, the message
    // carries the status code.
    QTest::newRow("413 detail") << 413 << QByteArray(R"({"detail":"图片太大"})") << "" << "图片太大";
    QTest::newRow("413 bare") << 413 << QByteArray() << "" << "请求失败(413)";
}

void TestUpload::readsTheStoredName()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, value);
    QFETCH(QString, error);
    API::setHost(m_canned.baseUrl());
    auto api = makeApi();
    m_canned.answer(status, body);
    const Result<QString> r = QCoro::waitFor(api->upload(jpegBytes(), QStringLiteral("a.jpg")));
    // Success leaves the message empty and failure leaves the value empty, so both are compared
    // for each row.
    QCOMPARE(r.message(), error);
    QCOMPARE(r.value, value);
}

QTEST_GUILESS_MAIN(TestUpload)
#include "tst_upload.moc"
