/*
 * Drives an `API` client against two loopback servers and an in-memory session store, then checks
 * the result, the requests the server saw and the log of store operations. `init()` puts the host,
 * the canned answer, the store and the old settings entry back to a known state, and `makeApi()`
 * hands the client a store whose state the test can still read. Cases that need a broken or
 * unusual exchange point `API::setHost()` at the raw server. Saves finish asynchronously, so tests
 * that read the saved item usually call `settle()` or pump the event loop first.
 */
#include "API.h"
#include "CannedServer.h"
#include "MemoryStore.h"
#include "RawServer.h"
#include "SessionCookies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTcpServer>
#include <QtTest>

namespace {

using Shared = MemoryStore::Shared;

// The one message expected when an exchange fails without a whole, usable HTTP answer: refused
// connection, cut body, timeout, over-long body, redirect loop. It is compared word for word, so a
// change of wording in the client must be made here too.
const QString kNetwork = QStringLiteral("网络连接失败，请检查网络");

// Waits for the session restore, so the store has been read and the jar filled before the caller's
// first request. A test that needs a request to overlap the read builds its `API` by hand, as
// `restoresSavedRecords()` does.
std::unique_ptr<API> makeApi(const std::shared_ptr<Shared> &shared)
{
    // The client takes ownership of the store, so the test could not reach it afterwards; the
    // shared state is what both sides keep hold of.
    auto api = std::make_unique<API>(std::make_unique<MemoryStore>(shared));
    QCoro::waitFor(api->restoreCookies());
    return api;
}

// Counts log entries that begin with "write:", so a log holding a read, one write and a removal
// gives 1. Tests use it to tell saves apart from the initial read and from a sign-out.
int writes(const Shared &s)
{
    int n = 0;
    // The comparison is a bool, which adds 1 for a match and 0 otherwise.
    for (const QString &entry : s.log)
        n += entry.startsWith(QLatin1String("write:"));
    return n;
}

// Waits until pending saves are done. The check comes first because waiting for a signal that has
// already been emitted would run into the spy's timeout and fail. No event loop runs between the
// check and the creation of the spy, so the signal cannot slip in between. A failed QVERIFY
// returns from this helper, not from the calling test, though the test is still marked as failed.
void settle(API &api)
{
    if (api.sessionSaving())
        QVERIFY(QSignalSpy(&api, &API::sessionSaved).wait());
}

// A missing item and an item that is not a JSON array both come back as an empty array. Callers
// therefore compare the size before they look at a record, and check `item` itself when absence is
// the point.
QJsonArray savedRecords(const Shared &s)
{
    return s.item ? QJsonDocument::fromJson(*s.item).array() : QJsonArray();
}

// `insertCookie()` takes a cookie as it stands, whereas one set from an answer gets missing parts
// from the URL. Domain and path must therefore be filled in here, or the jar could not match the
// cookie to a request.
QNetworkCookie cookie(const char *name, const char *value, const QString &domain, const QString &path)
{
    QNetworkCookie c(name, value);
    c.setDomain(domain);
    c.setPath(path);
    return c;
}

} // namespace

// Qt Test runs the private slots in order of declaration and feeds each `_data` slot's rows to the
// slot of the same name. `init()` runs again before each row, so rows do not inherit one another's
// host, answer or saved session.
class TestApi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void mapsAnswers_data();
    void mapsAnswers();
    void transportFailuresSaveNothing_data();
    void transportFailuresSaveNothing();
    void takesLongAnswersUpToTheCap();
    void refusesAnAnswerPastTheCapAsItComes();
    void readsALoadOnlyWhenItsBodyChanged();
    void qtKeepsTheBodyOfARedirectOnlyWhenNotFollowing_data();
    void qtKeepsTheBodyOfARedirectOnlyWhenNotFollowing();
    void buildsRequests_data();
    void buildsRequests();
    void absolutePathIsUsedAsIs();
    void unusableAddressSendsNothing();
    void callsRunSideBySide();
    void cookiesFollowEveryHttpAnswer();
    void answerToEarlierRequestCannotReviveSession();
    void redirectAnswersSetCookiesToo_data();
    void redirectAnswersSetCookiesToo();
    void onlyTheBaseUrlsCookiesAreHandled();
    void restoresSavedRecords_data();
    void restoresSavedRecords();
    void failedReadLeavesSavedItemAlone();
    void writesLandInOrderNewestLast();
    void movesLegacyEntryOnce_data();
    void movesLegacyEntryOnce();
    void legacyEntryStaysWhenKeychainFails();

private:
    // Both servers listen for the whole run and are reused by the tests, so whatever a test sets
    // on them stays until something sets it again. `init()` resets the canned one; a test using
    // the raw one must set its answer itself.
    CannedServer m_canned;
    RawServer m_raw;
    // Replaced in `init()`, so a store belonging to an earlier client cannot write into the state
    // the current row is checking.
    std::shared_ptr<Shared> m_shared;
};

// The organization and application names decide where a default `QSettings` reads and writes. They
// have to be set before `init()` first opens one, so that the legacy-entry tests work on settings
// of their own. If either server cannot listen, the failure here keeps the tests from running at
// all.
void TestApi::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("vorn-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_core_api"));
    QVERIFY(m_canned.listen());
    QVERIFY(m_raw.listen());
}

// The host is static and outlives each client, so a row that pointed it at a closed port or the
// raw server would otherwise affect the next. Received requests are cleared because tests count
// them from zero. The settings entry is removed because `legacyEntryStaysWhenKeychainFails()`
// leaves one behind on purpose, which a later client would pick up.
void TestApi::init()
{
    API::setHost(m_canned.baseUrl());
    m_canned.clearReceived();
    m_canned.answer(200, "{}");
    m_shared = std::make_shared<Shared>();
    QSettings().remove(QLatin1String(SessionCookies::itemKey));
}

// Each row describes one answer and what both a write and a load make of it. For "200 array",
// `error` is empty and `object` is {}, so the post succeeds with an empty object, while
// `loadError` makes the same answer fail for the load.
void TestApi::mapsAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");       // empty: success
    QTest::addColumn<QByteArray>("object");   // the expected result on success
    // A load (GET) differs where a 2xx body is not an object: the page must not
    // take it for an empty list. Empty: the same as `error`.
    QTest::addColumn<QString>("loadError");

    const QByteArray json = "application/json";
    QTest::newRow("200 object") << 200 << json << QByteArray(R"({"a":1,"b":"二"})") << "" << QByteArray(R"({"a":1,"b":"二"})") << "";
    QTest::newRow("200 empty") << 200 << json << QByteArray() << "" << QByteArray("{}") << "";
    QTest::newRow("204 empty") << 204 << QByteArray() << QByteArray() << "" << QByteArray("{}") << "";
    // Valid JSON is not enough for a load: an array or a bare number parses well but is no object,
    // and gets the same message as a body that does not parse.
    QTest::newRow("200 array") << 200 << json << QByteArray(R"([{"a":1}])") << "" << QByteArray("{}") << "响应异常";
    QTest::newRow("200 number") << 200 << json << QByteArray("42") << "" << QByteArray("{}") << "响应异常";
    QTest::newRow("200 malformed") << 200 << json << QByteArray(R"({"a":)") << "" << QByteArray("{}") << "响应异常";
    QTest::newRow("201 object") << 201 << json << QByteArray(R"({"id":7})") << "" << QByteArray(R"({"id":7})") << "";
    // `detail` becomes the message when it is a non-empty string. The rows that follow give it as
    // an empty string, leave it out, or make it a number or a list, and each falls back to the
    // text with the status code.
    QTest::newRow("400 detail") << 400 << json << QByteArray(R"({"detail":"验证码错误"})") << "验证码错误" << QByteArray() << "";
    QTest::newRow("400 empty detail") << 400 << json << QByteArray(R"({"detail":""})") << "请求失败(400)" << QByteArray() << "";
    QTest::newRow("400 no detail") << 400 << json << QByteArray(R"({"error":"x"})") << "请求失败(400)" << QByteArray() << "";
    QTest::newRow("400 number detail") << 400 << json << QByteArray(R"({"detail":3})") << "请求失败(400)" << QByteArray() << "";
    QTest::newRow("422 list detail") << 422 << json << QByteArray(R"({"detail":[{"msg":"x"}]})") << "请求失败(422)" << QByteArray() << "";
    QTest::newRow("404 empty") << 404 << QByteArray() << QByteArray() << "请求失败(404)" << QByteArray() << "";
    QTest::newRow("500 html") << 500 << QByteArray("text/html") << QByteArray("<html><b>boom</b></html>") << "请求失败(500)" << QByteArray() << "";
    QTest::newRow("413 detail") << 413 << json << QByteArray(R"({"detail":"图片太大"})") << "图片太大" << QByteArray() << "";
    QTest::newRow("413 plain") << 413 << QByteArray("text/plain") << QByteArray("too large") << "请求失败(413)" << QByteArray() << "";
    // Qt reports these as proxy and protocol errors; they are whole HTTP answers.
    QTest::newRow("407 detail") << 407 << json << QByteArray(R"({"detail":"需要认证"})") << "需要认证" << QByteArray() << "";
    QTest::newRow("407 empty") << 407 << QByteArray() << QByteArray() << "请求失败(407)" << QByteArray() << "";
    // A redirect that goes nowhere is an answer like any other, `detail` and all.
    QTest::newRow("302 without Location") << 302 << json << QByteArray(R"({"detail":"已搬走"})") << "已搬走" << QByteArray() << "";
    QTest::newRow("301 without Location, no detail") << 301 << json << QByteArray("{}") << "请求失败(301)" << QByteArray() << "";
    QTest::newRow("300 empty") << 300 << QByteArray() << QByteArray() << "请求失败(300)" << QByteArray() << "";
    // Bodies no parser should choke on: bytes that are not UTF-8, and nesting
    // far past any recursion a stack would take.
    QTest::newRow("200 html") << 200 << QByteArray("text/html") << QByteArray("<html>维护中</html>") << "" << QByteArray("{}") << "响应异常";
    QTest::newRow("200 null") << 200 << json << QByteArray("null") << "" << QByteArray("{}") << "响应异常";
    QTest::newRow("200 truncated") << 200 << json << QByteArray(R"({"threads":[{"id":1},{"id")") << "" << QByteArray("{}") << "响应异常";
    // Whitespace counts as no body at all, so this load succeeds with {} just as "200 empty" does,
    // instead of failing like the malformed bodies around it.
    QTest::newRow("200 blanks") << 200 << json << QByteArray(" \r\n") << "" << QByteArray("{}") << "";
    QTest::newRow("200 invalid UTF-8") << 200 << json << QByteArray("{\"a\":\"\xff\xfe\xc3\"}") << "" << QByteArray("{}") << "响应异常";
    // 0xE9 opens a three-byte UTF-8 sequence but one byte is missing before the closing quote. The
    // row expects the status text rather than a message with a damaged character in it.
    QTest::newRow("400 invalid UTF-8 detail") << 400 << json << QByteArray("{\"detail\":\"\xe9\x94\"}") << "请求失败(400)" << QByteArray() << "";
    // 100,000 opening brackets and as many closing ones: well-formed in itself, so what makes it
    // unreadable is its depth, not a syntax error.
    const QByteArray deep = QByteArray(100'000, '[') + QByteArray(100'000, ']');
    QTest::newRow("200 nested 100000 deep") << 200 << json << deep << "" << QByteArray("{}") << "响应异常";
    // `detail` stands before the deep part, yet the status text is expected: a body that cannot be
    // parsed whole yields nothing, not even the members already passed.
    QTest::newRow("400 nested 100000 deep") << 400 << json << "{\"detail\":\"x\",\"a\":" + deep + "}" << "请求失败(400)" << QByteArray() << "";
}

// Sends the same canned answer through `post()` and then `getObject()` on one client, so the two
// readings of a row can be compared directly. Each call is one HTTP answer, which is where the two
// saves counted at the end come from.
void TestApi::mapsAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(QByteArray, object);
    QFETCH(QString, loadError);
    auto api = makeApi(m_shared);
    m_canned.answer(status, body, contentType);

    // A write: whatever the service did stands.
    const JsonResult w = QCoro::waitFor(api->post(QStringLiteral("/api/thing")));
    // The message and `ok()` are checked against the same column, which pins the rule that a
    // result is successful exactly when its message is empty.
    QCOMPARE(w.message(), error);
    QCOMPARE(w.ok(), error.isEmpty());
    if (w.ok())
        QCOMPARE(w.value, QJsonDocument::fromJson(object).object());

    // A load takes `loadError` where the row gives one and `error` otherwise. "200 number" has an
    // empty `error` but expects 响应异常 here; "400 detail" leaves `loadError` empty and so expects
    // 验证码错误 from both calls.
    const QString expected = loadError.isEmpty() ? error : loadError;
    const JsonResult r = QCoro::waitFor(api->getObject(QStringLiteral("/api/thing")));
    QCOMPARE(r.message(), expected);
    QCOMPARE(r.ok(), expected.isEmpty());
    if (r.ok())
        QCOMPARE(r.value, QJsonDocument::fromJson(object).object());
    // Every HTTP answer, failed or not, rewrites the saved session.
    QCOMPARE(writes(*m_shared), 2);
}

void TestApi::transportFailuresSaveNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("closed port") << "closed";
    QTest::newRow("truncated body") << "truncated";
    QTest::newRow("no answer within the idle limit") << "silent";
    QTest::newRow("trickle past the whole-exchange limit") << "trickle";
    QTest::newRow("over 32 MiB, announced") << "big-announced";
    QTest::newRow("over 32 MiB, unannounced") << "big-streamed";
    QTest::newRow("redirect loop") << "loop";
}

// Each branch prepares one way for an exchange to break off, then all rows share the same checks.
// The host may be changed after the client was built because it is looked up when a request is
// made. Limits are shortened just for the rows that would otherwise wait a long time, and applied
// once after the branches.
void TestApi::transportFailuresSaveNothing()
{
    QFETCH(QString, kind);
    auto api = makeApi(m_shared);
    API::Limits limits;
    // One MiB over the default cap of 32 MiB, before the few bytes of JSON around it are added.
    const QByteArray tooLong(33 * 1024 * 1024, 'a');
    if (kind == "closed") {
        // Port 0 lets the system choose a free port. Closing the probe again leaves a port number
        // where a connection is refused, which a fixed number could not promise.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        API::setHost(QStringLiteral("http://127.0.0.1:%1").arg(port));
    } else if (kind == "truncated") {
        API::setHost(m_raw.baseUrl());
        // Five body bytes of the announced 100 arrive before the connection closes. The headers
        // came through whole, including a Set-Cookie, so this row also shows that a cookie from a
        // broken exchange is not kept.
        m_raw.setAnswer(RawServer::Mode::SendAndClose,
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nSet-Cookie: sid=x; Path=/\r\n"
                        "Content-Length: 100\r\n\r\n{\"a\":");
    } else if (kind == "silent") {
        API::setHost(m_raw.baseUrl());
        m_raw.setAnswer(RawServer::Mode::Silent, {});
        // Shortened so the row ends after about 0.3 s of silence; the whole-exchange limit stays
        // at its default.
        limits.idleMs = 300;
    } else if (kind == "trickle") {
        API::setHost(m_raw.baseUrl());
        // The announced 100,000 bytes would take minutes at one byte every few milliseconds, so
        // the body cannot be complete when the limit strikes. Each byte also counts as activity,
        // which keeps an idle timer from firing.
        m_raw.setAnswer(RawServer::Mode::Trickle,
                        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
        limits.wholeMs = 400;   // the idle limit stays at 60 s: only the whole-exchange timer can end it
    } else if (kind == "big-announced") {
        m_canned.answer(200, "{\"pad\":\"" + tooLong + "\"}");
    } else if (kind == "loop") {
        // The target is the path being asked for, so each hop earns the same 302 again and the
        // exchange ends when the client gives up. None of these answers sets a cookie, which
        // leaves the jar empty for the check below.
        m_canned.answer(302, "{}", "application/json", {{"Location", "/api/thing"}});
    } else if (kind == "big-streamed") {
        API::setHost(m_raw.baseUrl());
        // HTTP/1.0 without a Content-Length: the body ends where the connection closes. The client
        // cannot know the size in advance and has to count what arrives.
        m_raw.setAnswer(RawServer::Mode::SendAndClose,
                        "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n{\"pad\":\"" + tooLong + "\"}");
    }
    api->setLimits(limits);

    const JsonResult r = QCoro::waitFor(api->getObject(QStringLiteral("/api/thing")));
    QVERIFY(!r.ok());
    QCOMPARE(r.message(), kNetwork);
    // No save and no cookie: a failed exchange must leave both the stored session and the one in
    // memory as they were, here empty.
    QCOMPARE(writes(*m_shared), 0);
    QCOMPARE(api->cookieHeaderValue(), QString());
}

// A long list (some 15,000 conversations, sent unpaged) passes 8 MiB; the cap
// is 32 MiB, announced or not.
void TestApi::takesLongAnswersUpToTheCap()
{
    auto api = makeApi(m_shared);
    // 20 MiB lies between the 8 MiB a long list may pass and the 32 MiB cap, so both ways of
    // sending it have to succeed.
    const QByteArray pad(20 * 1024 * 1024, 'a');
    m_canned.answer(200, "{\"pad\":\"" + pad + "\"}");
    const JsonResult announced = QCoro::waitFor(api->getObject(QStringLiteral("/api/chats")));
    QVERIFY2(announced.ok(), qPrintable(announced.message()));
    // Comparing the length shows that the body was read to its end; a shortened one could not have
    // closed the string and the object.
    QCOMPARE(announced.value.value(QStringLiteral("pad")).toString().size(), pad.size());

    API::setHost(m_raw.baseUrl());
    m_raw.setAnswer(RawServer::Mode::SendAndClose,
                    "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n{\"pad\":\"" + pad + "\"}");
    const JsonResult streamed = QCoro::waitFor(api->getObject(QStringLiteral("/api/chats")));
    QVERIFY2(streamed.ok(), qPrintable(streamed.message()));
    // The bodies above show merely that the cap is higher than 20 MiB. This pins the default
    // itself, which no answer in this test reaches.
    QCOMPARE(API::Limits().maxAnswerBytes, 32LL * 1024 * 1024);
}

// An answer without a length that runs past the cap is cut as it passes it:
// the network stack never holds more than a piece of it meanwhile, and the
// refused reply goes with everything it held.
void TestApi::refusesAnAnswerPastTheCapAsItComes()
{
    auto api = makeApi(m_shared);
    API::Limits limits;
    // With the cap at 8 MiB and a body of 24 MiB, a client that checked the size after the
    // download would hold three times the cap before refusing.
    limits.maxAnswerBytes = 8 * 1024 * 1024;
    api->setLimits(limits);
    API::setHost(m_raw.baseUrl());
    m_raw.setAnswer(RawServer::Mode::SendAndClose, "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n{\"pad\":\""
                                                       + QByteArray(24 * 1024 * 1024, 'a') + "\"}");
    qint64 mostHeld = 0;
    QTimer look;
    // A zero-interval timer fires on each pass of the event loop that `waitFor()` runs, so it
    // samples the unread bytes between arrivals. It finds the replies as descendants of the
    // client; if they were parented elsewhere, `mostHeld` would stay 0 and the check below would
    // prove nothing.
    connect(&look, &QTimer::timeout, this, [&] {
        for (QNetworkReply *reply : api->findChildren<QNetworkReply *>())
            mostHeld = std::max(mostHeld, reply->bytesAvailable());
    });
    look.start(0);
    const JsonResult r = QCoro::waitFor(api->getObject(QStringLiteral("/api/chats")));
    look.stop();
    QVERIFY(!r.ok());
    QCOMPARE(r.message(), kNetwork);
    // The bound is a quarter of the cap. A client that let the stack buffer everything up to 8 MiB
    // before reading would go over it, so the body has to be drained as it comes.
    QVERIFY2(mostHeld <= 2 * 1024 * 1024, QByteArray::number(mostHeld).constData());
    // Retried rather than checked once, because a reply may be deleted in a later pass of the
    // event loop instead of before the result is returned.
    QTRY_VERIFY(api->findChildren<QNetworkReply *>().isEmpty());
}

// Lists asked for on a timer: an answer whose body is the one the caller
// already read is not parsed again; any other body, or a failure, is read as usual.
void TestApi::readsALoadOnlyWhenItsBodyChanged()
{
    auto api = makeApi(m_shared);
    const QString path = QStringLiteral("/api/chats");
    const QByteArray first = R"({"threads":[{"id":1}]})";
    m_canned.answer(200, first);
    // An empty digest stands for nothing read yet, so the answer is parsed and comes back with the
    // digest to pass next time.
    const auto read = QCoro::waitFor(api->getObjectIfChanged(path, QByteArray()));
    QVERIFY2(read.ok(), qPrintable(read.message()));
    QVERIFY(!read.value.unchanged);
    QCOMPARE(read.value.value, QJsonDocument::fromJson(first).object());
    QVERIFY(!read.value.digest.isEmpty());

    const auto same = QCoro::waitFor(api->getObjectIfChanged(path, read.value.digest));
    QVERIFY(same.ok());
    QVERIFY(same.value.unchanged);
    // An unchanged answer carries no object, so the caller must keep the one it has. Taking this
    // empty value for the new list would clear it.
    QVERIFY(same.value.value.isEmpty());
    QCOMPARE(same.value.digest, read.value.digest);

    // One byte more, or the same bytes in another order, is another answer.
    for (const QByteArray &other : {QByteArray(R"({"threads":[{"id":1}]} )"), QByteArray(R"({"threads":[{"id":2}]})")}) {
        // The first of these bodies differs from `first` by a trailing blank and parses to an
        // equal object, yet counts as changed: the comparison is on bytes, not on meaning.
        m_canned.answer(200, other);
        const auto changed = QCoro::waitFor(api->getObjectIfChanged(path, read.value.digest));
        QVERIFY(changed.ok());
        QVERIFY(!changed.value.unchanged);
        QCOMPARE(changed.value.value, QJsonDocument::fromJson(other).object());
        QVERIFY(changed.value.digest != read.value.digest);
    }

    // A failure that happens to carry the same bytes is still a failure.
    m_canned.answer(500, first);
    // The digest matches the body here, so this shows that the status is judged before the digest;
    // otherwise a 500 would pass for an unchanged list.
    const auto failed = QCoro::waitFor(api->getObjectIfChanged(path, read.value.digest));
    QVERIFY(!failed.ok());
    QCOMPARE(failed.message(), QStringLiteral("请求失败(500)"));
}

// Why the client follows redirects itself: when Qt 6.4 follows them, it keeps
// no byte of the body of a 3xx it cannot follow (no Location), so its
// `detail` would be lost; with the manual policy the body is there. When the
// first row starts to fail, Qt has begun to keep that body.
void TestApi::qtKeepsTheBodyOfARedirectOnlyWhenNotFollowing_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("kept");
    QTest::newRow("followed by Qt") << int(QNetworkRequest::NoLessSafeRedirectPolicy) << false;
    QTest::newRow("manual") << int(QNetworkRequest::ManualRedirectPolicy) << true;
}

// Uses a plain `QNetworkAccessManager` instead of the client, because what is examined is Qt's own
// behaviour. Both rows receive the same bytes, a 302 with `detail` and no Location, and differ in
// the redirect policy alone.
void TestApi::qtKeepsTheBodyOfARedirectOnlyWhenNotFollowing()
{
    QFETCH(int, policy);
    QFETCH(bool, kept);
    const QByteArray body = R"({"detail":"已搬走"})";
    m_raw.setAnswer(RawServer::Mode::SendAndClose,
                    "HTTP/1.1 302 Found\r\nContent-Type: application/json\r\nContent-Length: "
                        + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(m_raw.baseUrl() + QStringLiteral("/api/thing")));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, policy);
    // Declared after the manager, so it is destroyed first. The manager is the reply's parent and
    // would otherwise delete it before the unique_ptr does.
    std::unique_ptr<QNetworkReply> reply(nam.get(request));
    QByteArray seen;
    // Body bytes are gathered as they are signalled, and once more after the finish for any
    // remainder, so an empty `seen` means Qt kept nothing rather than that the test looked too
    // late.
    connect(reply.get(), &QNetworkReply::readyRead, this, [&] { seen += reply->readAll(); });
    QTRY_VERIFY(reply->isFinished());
    seen += reply->readAll();
    // The status is 302 under both policies, so the body is the single thing lost in the first
    // row.
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
    QCOMPARE(seen, kept ? body : QByteArray());
}

// The left columns say what to call, the right ones what the server must have seen. An empty
// `sentJson` means that no body is passed, which for a post still puts {} on the wire with a
// Content-Type.
void TestApi::buildsRequests_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("sentJson");      // empty: no body given
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("receivedPath");
    QTest::addColumn<QString>("receivedQuery");
    QTest::addColumn<QByteArray>("receivedBody");
    QTest::addColumn<bool>("contentType");

    QTest::newRow("get with query") << "get" << "/api/discover?limit=20" << QByteArray() << QByteArray("GET")
                                    << "/api/discover" << "limit=20" << QByteArray() << false;
    QTest::newRow("delete") << "del" << "/api/posts/3" << QByteArray() << QByteArray("DELETE")
                            << "/api/posts/3" << "" << QByteArray() << false;
    QTest::newRow("post without body sends {}") << "post" << "/api/auth/logout" << QByteArray() << QByteArray("POST")
                                               << "/api/auth/logout" << "" << QByteArray("{}") << true;
    QTest::newRow("post with body") << "post" << "/api/chats/4/messages" << QByteArray(R"({"kind":"text","text":"你好"})")
                                    << QByteArray("POST") << "/api/chats/4/messages" << ""
                                    << QByteArray(R"({"kind":"text","text":"你好"})") << true;
    QTest::newRow("put") << "put" << "/api/me" << QByteArray(R"({"age_min":25})") << QByteArray("PUT")
                         << "/api/me" << "" << QByteArray(R"({"age_min":25})") << true;
    // The caller writes a plain blank and the server receives %20, so paths may be passed without
    // encoding blanks first.
    QTest::newRow("blank percent-encoded") << "get" << "/api/search?q=a b" << QByteArray() << QByteArray("GET")
                                           << "/api/search" << "q=a%20b" << QByteArray() << false;
}

void TestApi::buildsRequests()
{
    QFETCH(QString, verb);
    QFETCH(QString, path);
    QFETCH(QByteArray, sentJson);
    auto api = makeApi(m_shared);
    // An empty `sentJson` parses to an empty object, which the post branch does not use: it calls
    // the overload without a body instead, so the {} the server sees comes from the client.
    const QJsonObject body = QJsonDocument::fromJson(sentJson).object();

    JsonResult r;
    if (verb == "get")
        r = QCoro::waitFor(api->getObject(path));
    else if (verb == "del")
        r = QCoro::waitFor(api->del(path));
    else if (verb == "put")
        r = QCoro::waitFor(api->put(path, body));
    else
        r = QCoro::waitFor(sentJson.isEmpty() ? api->post(path) : api->post(path, body));
    QVERIFY2(r.ok(), qPrintable(r.message()));

    // Checked before `first()` is taken, and proof in itself that building and restoring a client
    // costs no request of its own.
    QCOMPARE(m_canned.received().size(), 1);
    const CannedServer::Received &got = m_canned.received().first();
    // QTEST compares with the current row's column of the given name, so the expected values need
    // no QFETCH.
    QTEST(got.method, "method");
    QTEST(got.path, "receivedPath");
    QTEST(got.query, "receivedQuery");
    QTEST(got.body, "receivedBody");
    QCOMPARE(got.header("Accept"), QByteArray("application/json"));
    QCOMPARE(got.header("User-Agent"), QByteArray("VornMac/1.0.0 (macOS)"));
    QFETCH(bool, contentType);
    QCOMPARE(got.hasHeader("Content-Type"), contentType);
    if (contentType)
        QCOMPARE(got.header("Content-Type"), QByteArray("application/json"));
    // The store started empty, so no Cookie header at all is expected, not an empty one.
    QVERIFY(!got.hasHeader("Cookie"));
}

void TestApi::absolutePathIsUsedAsIs()
{
    auto api = makeApi(m_shared);
    // A client that put the host in front of the full address, or replaced its server part, could
    // not succeed now.
    API::setHost(QStringLiteral("http://127.0.0.1:1"));   // nothing listens there
    const JsonResult r = QCoro::waitFor(api->getObject(m_canned.baseUrl() + QStringLiteral("/vorn-version.json?t=5")));
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QCOMPARE(m_canned.received().size(), 1);
    QCOMPARE(m_canned.received().first().path, QStringLiteral("/vorn-version.json"));
    QCOMPARE(m_canned.received().first().query, QStringLiteral("t=5"));
}

void TestApi::unusableAddressSendsNothing()
{
    auto api = makeApi(m_shared);
    // The base URL and the path are joined as text, nothing inserted.
    const JsonResult r = QCoro::waitFor(api->getObject(QStringLiteral("api/me")));
    QVERIFY(!r.ok());
    QVERIFY(!r.message().isEmpty());
    QVERIFY(m_canned.received().isEmpty());
    QCOMPARE(writes(*m_shared), 0);
}

void TestApi::callsRunSideBySide()
{
    auto api = makeApi(m_shared);
    m_canned.answer(200, R"({"n":1})");
    // Both calls are under way before either is awaited, and the second is awaited first. Neither
    // result may depend on the order in which the caller collects them.
    auto first = api->getObject(QStringLiteral("/api/a"));
    auto second = api->post(QStringLiteral("/api/b"));
    const JsonResult b = QCoro::waitFor(second);
    const JsonResult a = QCoro::waitFor(first);
    QVERIFY(a.ok() && b.ok());
    QCOMPARE(m_canned.received().size(), 2);
}

void TestApi::cookiesFollowEveryHttpAnswer()
{
    auto api = makeApi(m_shared);
    m_canned.answer(200, "{}", "application/json", {{"Set-Cookie", "sid=abc; Path=/; HttpOnly"}, {"Set-Cookie", "lang=zh; Path=/"}});
    QVERIFY(QCoro::waitFor(api->post(QStringLiteral("/api/auth/login"))).ok());
    QCOMPARE(api->cookieHeaderValue(), QStringLiteral("sid=abc; lang=zh"));
    // The jar is up to date as soon as the call returns, but the save may still be running, so the
    // stored records are read only after this.
    settle(*api);
    QJsonArray saved = savedRecords(*m_shared);
    QCOMPARE(saved.size(), 2);
    const QJsonObject first = saved.first().toObject();
    QCOMPARE(first.value("n").toString(), QStringLiteral("sid"));
    QCOMPARE(first.value("v").toString(), QStringLiteral("abc"));
    QCOMPARE(first.value("d").toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(first.value("p").toString(), QStringLiteral("/"));
    // The fallback is true, so a record without "s" fails here instead of passing for a cookie
    // that is not secure.
    QCOMPARE(first.value("s").toBool(true), false);
    // `keys()` returns the names sorted, so this pins the exact set of five fields in a record:
    // nothing missing and nothing added.
    QCOMPARE(QStringList(first.keys()), QStringList({"d", "n", "p", "s", "v"}));

    // The session travels with the next request; a failing answer that ends it is honoured.
    m_canned.answer(401, R"({"detail":"请先登录"})", "application/json", {{"Set-Cookie", "sid=; Path=/; Max-Age=0"}});
    const JsonResult r = QCoro::waitFor(api->getObject(QStringLiteral("/api/me")));
    QCOMPARE(r.message(), QStringLiteral("请先登录"));
    // The request still carries both cookies, since the header that ends `sid` comes with its
    // answer. Max-Age=0 then removes that one cookie and leaves `lang`, in the jar as well as in
    // the store.
    QCOMPARE(m_canned.received().last().header("Cookie"), QByteArray("sid=abc; lang=zh"));
    QCOMPARE(api->cookieHeaderValue(), QStringLiteral("lang=zh"));
    settle(*api);
    saved = savedRecords(*m_shared);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().toObject().value("n").toString(), QStringLiteral("lang"));
}

void TestApi::answerToEarlierRequestCannotReviveSession()
{
    auto api = makeApi(m_shared);
    m_canned.answer(200, "{}", "application/json", {{"Set-Cookie", "sid=old; Path=/"}});
    // No event loop runs between this call and `clearSession()`, so the answer with `sid=old`
    // cannot be processed before the sign-out, however fast the server is.
    auto pending = api->getObject(QStringLiteral("/api/me"));   // on the wire, not answered yet
    api->clearSession();
    // Signing out ends the old session's requests, so their answers never arrive.
    QVERIFY(!QCoro::waitFor(pending).ok());
    QCOMPARE(api->cookieHeaderValue(), QString());
    settle(*api);
    QVERIFY(!m_shared->item.has_value());
    // Being last in the log matters: a save landing after the removal would bring the old session
    // back at the next start.
    QCOMPARE(m_shared->log.last(), QStringLiteral("remove"));

    // A request made after the sign-out stores its cookies again.
    m_canned.answer(200, "{}", "application/json", {{"Set-Cookie", "sid=new; Path=/"}});
    QVERIFY(QCoro::waitFor(api->post(QStringLiteral("/api/auth/login"))).ok());
    QCOMPARE(api->cookieHeaderValue(), QStringLiteral("sid=new"));
}

void TestApi::redirectAnswersSetCookiesToo_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("signOutFirst");   // clearSession() while the request is on the wire
    QTest::addColumn<QString>("header");
    QTest::addColumn<bool>("post");
    // A 307 is followed with a GET: Qt's re-sending of a POST body across a
    // 307 to another server fails now and then under load, which is not ours to test.
    QTest::newRow("302 after a post") << 302 << false << "hop=1; fin=2" << true;
    QTest::newRow("307 after a get") << 307 << false << "hop=1; fin=2" << false;
    QTest::newRow("signed out meanwhile") << 302 << true << "" << true;
}

// Sends one request through two servers: the canned one redirects and sets `hop`, the second one
// answers and sets `fin`. Both cookies must end up in the jar and in the store, unless the
// sign-out came first, in which case neither does.
void TestApi::redirectAnswersSetCookiesToo()
{
    QFETCH(int, status);
    QFETCH(bool, signOutFirst);
    QFETCH(QString, header);
    QFETCH(bool, post);
    // A server of its own, on another port of the same host. Cookies are matched by host and not
    // by port, which is why `hop`, set by the first server, is expected in the request to this
    // one.
    CannedServer landing;
    QVERIFY(landing.listen());
    landing.answer(200, R"({"landed":true})", "application/json", {{"Set-Cookie", "fin=2; Path=/"}});
    m_canned.answer(status, "", "text/plain",
                    {{"Location", (landing.baseUrl() + "/api/landed").toUtf8()}, {"Set-Cookie", "hop=1; Path=/"}});
    auto api = makeApi(m_shared);

    auto pending = post ? api->post(QStringLiteral("/api/start")) : api->getObject(QStringLiteral("/api/start"));
    if (signOutFirst)
        api->clearSession();
    const JsonResult r = QCoro::waitFor(pending);
    if (signOutFirst) {
        // The sign-out ended the request: no hop is asked for in the old session's name.
        QVERIFY(!r.ok());
        // Checks the second server and not just the failed result: a client could report failure
        // and still have followed the redirect.
        QCOMPARE(landing.received().size(), 0);
    } else {
        QVERIFY2(r.ok(), qPrintable(r.message()));
        QCOMPARE(r.value.value("landed").toBool(), true);
        QCOMPARE(landing.received().size(), 1);
        // The stop on the way sets its cookie before the next hop is asked for.
        QCOMPARE(landing.received().first().header("Cookie"), QByteArray("hop=1"));
    }

    QCOMPARE(api->cookieHeaderValue(), header);
    settle(*api);
    if (signOutFirst) {
        QVERIFY(!m_shared->item.has_value());
    } else {
        QStringList names;
        for (const QJsonValue &v : savedRecords(*m_shared))
            names.append(v.toObject().value("n").toString());
        QCOMPARE(names, QStringList({"hop", "fin"}));
    }
}

// Fills the jar directly with two cookies that match the base URL, one for another host and one
// for the deeper path /api. The header, the save and the sign-out must all work on the same two,
// so what one of them covers the others cover as well.
void TestApi::onlyTheBaseUrlsCookiesAreHandled()
{
    auto api = makeApi(m_shared);
    QNetworkCookieJar *jar = api->cookieJar();
    jar->insertCookie(cookie("a", "1", "127.0.0.1", "/"));
    jar->insertCookie(cookie("b", "2", "127.0.0.1", "/"));
    jar->insertCookie(cookie("other", "3", "other.example", "/"));
    // A cookie with path /api is not sent to the root path, so it does not belong to the base URL
    // although the host is the same.
    jar->insertCookie(cookie("deep", "4", "127.0.0.1", "/api"));

    QCOMPARE(api->cookieHeaderValue(), QStringLiteral("a=1; b=2"));
    api->persistCookies();
    settle(*api);
    const QJsonArray saved = savedRecords(*m_shared);
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved[1].toObject().value("n").toString(), QStringLiteral("b"));

    api->clearSession();
    QCOMPARE(api->cookieHeaderValue(), QString());
    QCOMPARE(jar->cookiesForUrl(QUrl("http://other.example/")).size(), 1);
    // /api/x would match `a`, `b` and `deep`; one left means the sign-out took the first two and
    // spared the third.
    QCOMPARE(jar->cookiesForUrl(QUrl(m_canned.baseUrl() + "/api/x")).size(), 1);
}

// Rows go from complete records to unreadable ones. Where "d" or "p" is missing, the base URL's
// host and the path / are expected instead. An empty `domain` column marks the rows from which
// nothing may be restored.
void TestApi::restoresSavedRecords_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("header");       // what the first request carries
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("secure");

    QTest::newRow("full record") << QByteArray(R"([{"n":"sid","v":"s1","d":"127.0.0.1","p":"/","s":false}])")
                                 << "sid=s1" << "127.0.0.1" << "/" << false;
    QTest::newRow("no domain, no path") << QByteArray(R"([{"n":"sid","v":"s1"}])") << "sid=s1" << "127.0.0.1" << "/" << false;
    // The first request goes over http, so it carries no cookie even though the record was
    // restored; the test finds it by asking the jar for an https address.
    QTest::newRow("secure flag") << QByteArray(R"([{"n":"sid","v":"s1","s":true}])") << "" << "127.0.0.1" << "/" << true;
    QTest::newRow("secure as text is not secure") << QByteArray(R"([{"n":"sid","v":"s1","s":"1"}])") << "sid=s1" << "127.0.0.1" << "/" << false;
    QTest::newRow("two in order") << QByteArray(R"([{"n":"a","v":"1"},{"n":"b","v":"2"}])") << "a=1; b=2" << "127.0.0.1" << "/" << false;
    QTest::newRow("nameless skipped") << QByteArray(R"([{"v":"1"},{"n":"b","v":"2"}])") << "b=2" << "127.0.0.1" << "/" << false;
    // An entry that is no map discards the whole list, including the good record before it,
    // whereas a map without a name costs that one entry alone.
    QTest::newRow("not a list of maps") << QByteArray(R"([{"n":"a","v":"1"},3])") << "" << "" << "" << false;
    QTest::newRow("malformed") << QByteArray(R"([{"n":)") << "" << "" << "" << false;
}

void TestApi::restoresSavedRecords()
{
    QFETCH(QByteArray, records);
    QFETCH(QString, header);
    // Set before the client exists, because the restore reads the store once and would miss a
    // later change.
    m_shared->item = records;
    // The request is made at once: it must wait for the keychain read.
    auto api = std::make_unique<API>(std::make_unique<MemoryStore>(m_shared));
    // Shows that the read is still open at this point; otherwise the request below would have
    // nothing to wait for and the test would prove nothing.
    QVERIFY(!api->sessionRestored());
    auto first = api->getObject(QStringLiteral("/api/me"));
    QVERIFY(QCoro::waitFor(first).ok());
    QCOMPARE(QString::fromUtf8(m_canned.received().first().header("Cookie")), header);

    // Secure cookies go to https only; the stand-in is plain http on loopback.
    const QList<QNetworkCookie> restored = api->cookieJar()->cookiesForUrl(QUrl("https://127.0.0.1/"));
    QFETCH(QString, domain);
    if (!domain.isEmpty()) {
        QVERIFY(!restored.isEmpty());
        QTEST(restored.first().domain(), "domain");
        QTEST(restored.first().path(), "path");
        QTEST(restored.first().isSecure(), "secure");
    } else {
        QVERIFY(restored.isEmpty());
    }

    // Restoring writes nothing back; only the answer's save follows the read.
    QCOMPARE(m_shared->log.first(), QStringLiteral("read"));
    QCOMPARE(m_shared->log.size(), 2);
}

// A failed read does not mean that nothing is saved: the item here still holds a session. Two
// answered requests, one of them with a new cookie, must therefore leave it as it was, while the
// new cookie works in memory.
void TestApi::failedReadLeavesSavedItemAlone()
{
    m_shared->failReads = true;
    m_shared->item = QByteArray(R"([{"n":"sid","v":"kept"}])");
    auto api = makeApi(m_shared);
    m_canned.answer(200, "{}", "application/json", {{"Set-Cookie", "sid=fresh; Path=/"}});
    QVERIFY(QCoro::waitFor(api->post(QStringLiteral("/api/auth/login"))).ok());
    QVERIFY(QCoro::waitFor(api->getObject(QStringLiteral("/api/me"))).ok());
    // The session works for this run...
    QCOMPARE(m_canned.received().last().header("Cookie"), QByteArray("sid=fresh"));
    // ...and the keychain was only read, never written or deleted.
    QCOMPARE(m_shared->log, QStringList{QStringLiteral("read")});
    QCOMPARE(*m_shared->item, QByteArray(R"([{"n":"sid","v":"kept"}])"));
}

// With `holdWrites` set, a write stays unfinished until `release()`, which makes it possible to
// queue further saves behind one that is running. At most one waits: of the values 1, 2 and 3, the
// store gets 1 and 3.
void TestApi::writesLandInOrderNewestLast()
{
    m_shared->holdWrites = true;
    auto api = makeApi(m_shared);
    QNetworkCookieJar *jar = api->cookieJar();

    jar->insertCookie(cookie("v", "1", "127.0.0.1", "/"));
    api->persistCookies();                      // starts, held
    // Same name, domain and path, so the jar replaces the earlier cookie instead of adding a
    // second one.
    jar->insertCookie(cookie("v", "2", "127.0.0.1", "/"));
    api->persistCookies();                      // waits
    jar->insertCookie(cookie("v", "3", "127.0.0.1", "/"));
    api->persistCookies();                      // replaces the waiting one
    QVERIFY(api->sessionSaving());

    QSignalSpy saved(api.get(), &API::sessionSaved);
    // Each pass lets a held write finish and then runs the events that report it and start the
    // waiting one. A single release would leave the second write held.
    while (api->sessionSaving()) {
        m_shared->release();
        QCoreApplication::processEvents();
    }
    // Two, not three: the save of value 2 was replaced while it waited. The next check shows that
    // the newest value is the one that stayed.
    QCOMPARE(writes(*m_shared), 2);
    QCOMPARE(savedRecords(*m_shared).first().toObject().value("v").toString(), QStringLiteral("3"));

    // A sign-out queued behind a write still has the last word.
    api->persistCookies();
    api->clearSession();
    while (api->sessionSaving()) {
        m_shared->release();
        QCoreApplication::processEvents();
    }
    QCOMPARE(m_shared->log.last(), QStringLiteral("remove"));
    QVERIFY(!m_shared->item.has_value());
}

// The old settings entry comes in two readable forms, a list of maps and JSON text. The third row
// is neither, and its empty `header` means that no session comes out of it.
void TestApi::movesLegacyEntryOnce_data()
{
    QTest::addColumn<QVariant>("legacy");
    QTest::addColumn<QString>("header");
    QVariantMap record{{"n", "sid"}, {"v", "legacy1"}, {"d", "127.0.0.1"}, {"p", "/"}, {"s", false}};
    QTest::newRow("list of maps") << QVariant(QVariantList{record}) << "sid=legacy1";
    QTest::newRow("json text") << QVariant(QStringLiteral(R"([{"n":"sid","v":"legacy2"}])")) << "sid=legacy2";
    QTest::newRow("garbage") << QVariant(QStringLiteral("nonsense")) << "";
}

void TestApi::movesLegacyEntryOnce()
{
    QFETCH(QVariant, legacy);
    QFETCH(QString, header);
    // Written before the client is built, since the entry is looked for during the restore that
    // `makeApi()` waits for.
    QSettings().setValue(QLatin1String(SessionCookies::itemKey), legacy);
    auto api = makeApi(m_shared);
    settle(*api);

    // Holds for the unreadable entry too: it is dropped rather than tried again at each start.
    QVERIFY(!QSettings().contains(QLatin1String(SessionCookies::itemKey)));
    if (!header.isEmpty()) {
        // A missing item is handed to `parse()` as empty bytes, and the size is read only if
        // parsing gave a result, so a failed move shows up as a failed check and not as a crash.
        const auto moved = SessionCookies::parse(m_shared->item.value_or(QByteArray()));
        QVERIFY(moved && moved->size() == 1);
    }
    QVERIFY(QCoro::waitFor(api->getObject(QStringLiteral("/api/me"))).ok());
    QCOMPARE(QString::fromUtf8(m_canned.received().first().header("Cookie")), header);
}

// The store cannot be read, so the client takes the session from the old settings entry and uses
// it for its requests. The answer that follows would normally cause a save, but none may be tried
// after the failed read.
void TestApi::legacyEntryStaysWhenKeychainFails()
{
    m_shared->failReads = true;
    QSettings().setValue(QLatin1String(SessionCookies::itemKey), QStringLiteral(R"([{"n":"sid","v":"only"}])"));
    auto api = makeApi(m_shared);
    QVERIFY(QCoro::waitFor(api->getObject(QStringLiteral("/api/me"))).ok());
    QCOMPARE(m_canned.received().first().header("Cookie"), QByteArray("sid=only"));
    // With nowhere safe to move it, the old entry stays the one copy of the session.
    QVERIFY(QSettings().contains(QLatin1String(SessionCookies::itemKey)));
    QCOMPARE(writes(*m_shared), 0);
}

// Runs the tests under a QCoreApplication, which supplies the event loop that the sockets, timers
// and `QCoro::waitFor()` need, without requiring a display. The class is declared in a .cpp file,
// so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestApi)
#include "tst_api.moc"
