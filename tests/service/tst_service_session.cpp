/*
 * Checks signing in, session cookies and the request log, then how the service meets malformed,
 * oversized, endless or idle connections. A new service listens on a loopback port for each test
 * row. Ordinary requests go through ServiceClient, which carries the session cookie from one call
 * to the next; broken framing and half-sent bodies are written by hand through RawExchange or a
 * bare QTcpSocket, since a well-behaved client would not produce them. Tests that ask how much of
 * a request was taken in clear the service's log first and read it after the answer.
 */
#include "RawExchange.h"
#include "ServiceClient.h"
#include "VornService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>

class TestServiceSession : public QObject
{
    Q_OBJECT
private:
    // Owned by the test object and replaced in init, so sessions, codes and settings such as the
    // idle limit end with the row that made them.
    std::unique_ptr<VornService> service;
    // Gives a client without a cookie, so two clients made in one test behave like two separate
    // browsers.
    ServiceClient client() { return ServiceClient(service->baseUrl()); }

    // Twice the 10 MiB that a body may have. Behind an oversized head it shows that the head is
    // judged first: the answer must be about the head, not about the body.
    static constexpr qint64 kLongBody = 20 * 1024 * 1024;
    // A body of `total` bytes in pieces of 256 KiB, each framed as a chunk when
    // `chunked` (the last piece then followed by the end of the body).
    static RawExchange::Piece bodyPieces(bool chunked, qint64 total)
    {
        // The count lives inside the closure, hence mutable: each call hands out the next piece,
        // and an empty array means there is no more. A new call of bodyPieces starts again from
        // zero.
        return [chunked, total, sent = qint64(0)]() mutable {
            if (sent >= total)
                return QByteArray();
            // The last piece may be shorter: 600 KiB go out as 256, 256 and 88 KiB. The bytes are
            // filler that never forms valid JSON.
            const QByteArray data(std::min<qint64>(256 * 1024, total - sent), '[');
            sent += data.size();
            if (!chunked)
                return data;
            // Chunk sizes are written in hex, so a full piece is announced as 40000. The closing
            // chunk is joined to the last data because the next call returns nothing; a total of 0
            // would therefore send no closing chunk at all.
            return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n" + (sent >= total ? "0\r\n\r\n" : "");
        };
    }

private slots:
    void init()
    {
        // The new service is built before the assignment destroys the old one, so two exist for a
        // moment. They cannot compete for a port, as listening starts afterwards.
        service = std::make_unique<VornService>();
        // Port 0 lets the system pick a free one, so runs side by side do not collide; the real
        // number is read back from port().
        QVERIFY(service->listen(0));
        QVERIFY(service->port() != 0);
        QCOMPARE(service->baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(service->port()));
    }

    void routesRefuseWithoutSession_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::newRow("me") << QByteArray("GET") << "/api/me";
        QTest::newRow("social") << QByteArray("PUT") << "/api/me/social";
        QTest::newRow("discover") << QByteArray("GET") << "/api/discover?limit=20";
        QTest::newRow("like") << QByteArray("POST") << "/api/discover/2/like";
        QTest::newRow("chats") << QByteArray("GET") << "/api/chats";
        QTest::newRow("messages") << QByteArray("POST") << "/api/chats/1/messages";
        QTest::newRow("delete chat") << QByteArray("DELETE") << "/api/chats/1";
        QTest::newRow("upload") << QByteArray("POST") << "/api/upload";
        QTest::newRow("feed") << QByteArray("GET") << "/api/daily?limit=30";
        QTest::newRow("checkin") << QByteArray("POST") << "/api/checkin";
        QTest::newRow("logout") << QByteArray("POST") << "/api/auth/logout";
    }
    void routesRefuseWithoutSession()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        ServiceClient c = client();
        // The same empty object goes to each route, even to the upload, which could do nothing
        // with it. The 401 therefore has to come before the body is judged.
        const auto a = c.send(verb, path, "{}");
        QCOMPARE(a.status, 401);
        QCOMPARE(a.detail(), QStringLiteral("请先登录"));

        // A made-up session token is no session either.
        c.setRawCookie("vorn_session=0123456789abcdef");
        QCOMPARE(c.send(verb, path, "{}").status, 401);
    }

    void demoSignInSetsSessionCookie()
    {
        ServiceClient c = client();
        // A code must be asked for before signing in. For the demo phone the answer carries the
        // fixed code, which the login below uses.
        const auto code = c.post("/api/auth/send_code", {{"phone", VornService::demoPhone()}});
        QCOMPARE(code.status, 200);
        QCOMPARE(code.json.value("demo_code").toString(), VornService::demoCode());

        const auto login = c.post("/api/auth/login", {{"phone", VornService::demoPhone()}, {"code", VornService::demoCode()}});
        QCOMPARE(login.status, 200);
        QCOMPARE(login.setCookies.size(), 1);
        const QByteArray cookie = login.setCookies.first();
        QVERIFY(cookie.startsWith("vorn_session="));
        // Attribute names in a cookie may be written in either case, so they are compared in lower
        // case.
        const QByteArray lower = cookie.toLower();
        QVERIFY(lower.contains("path=/"));
        QVERIFY(lower.contains("httponly"));
        QVERIFY2(!lower.contains("secure"), "a Secure cookie never comes back over plain-http loopback");
        QVERIFY2(!lower.contains("domain="), "the session cookie is host-only");
        // An age of 0 would make the client drop the cookie at once, which is what signing out
        // does on purpose.
        QVERIFY(!lower.contains("max-age=0"));

        const auto me = c.get("/api/me");
        QCOMPARE(me.status, 200);
        const QJsonObject user = me.json.value("user").toObject();
        QCOMPARE(user.value("id").toInt(), service->demoUserId());
        QCOMPARE(user.value("phone").toString(), VornService::demoPhone());
        QCOMPARE(user.value("onboarding").toString(), QStringLiteral("done"));
        // Checks the types, not the values. A field that is missing or null is neither string,
        // number nor bool, so it fails too, and the message names it.
        for (const char *key : {"nickname", "gender", "seek_gender", "city", "bio", "avatar", "birth_date", "birth_time",
                                "birth_city", "active"})
            QVERIFY2(user.value(key).isString(), key);
        for (const char *key : {"age_min", "age_max", "age", "points", "checkin_streak"})
            QVERIFY2(user.value(key).isDouble(), key);
        for (const char *key : {"city_priority", "use_bazi", "hide_hour", "hide_active", "notify_match",
                                "notify_message", "verified", "checked_in_today"})
            QVERIFY2(user.value(key).isBool(), key);
    }

    void newPhoneSignsUpWithEchoedCode()
    {
        ServiceClient c = client();
        const QString phone = QStringLiteral("13800138000");
        const auto code = c.post("/api/auth/send_code", {{"phone", phone}});
        QCOMPARE(code.status, 200);
        const QString echoed = code.json.value("demo_code").toString();
        QVERIFY(QRegularExpression("^\\d{6}$").match(echoed).hasMatch());

        // The wrong code must really be wrong: should the service have drawn 000000, 111111 is
        // sent instead.
        const QString wrong = echoed == "000000" ? "111111" : "000000";
        const auto refused = c.post("/api/auth/login", {{"phone", phone}, {"code", wrong}});
        QCOMPARE(refused.status, 400);
        QCOMPARE(refused.detail(), QStringLiteral("验证码错误"));
        QVERIFY(refused.setCookies.isEmpty());
        // The refused sign-in must leave no session behind, even without looking at the cookies.
        QCOMPARE(c.get("/api/me").status, 401);

        // One wrong try does not spend the code; the right one still works after it.
        const auto login = c.post("/api/auth/login", {{"phone", phone}, {"code", echoed}, {"invite_code", "ABC"}});
        QCOMPARE(login.status, 200);
        const QJsonObject user = c.get("/api/me").json.value("user").toObject();
        QVERIFY(user.value("id").toInt() > 0);
        QCOMPARE(user.value("id").toInt(), service->userIdForPhone(phone));
        // A new account has yet to fill in its profile, unlike the demo user, whose onboarding is
        // done.
        QVERIFY(user.value("onboarding").toString() != QStringLiteral("done"));

        // A code signs in once.
        ServiceClient other = client();
        QCOMPARE(other.post("/api/auth/login", {{"phone", phone}, {"code", echoed}}).status, 400);
    }

    void wrongCodesUseUpTheCode()
    {
        ServiceClient c = client();
        const QString phone = QStringLiteral("13900139000");
        const QString code = c.post("/api/auth/send_code", {{"phone", phone}}).json.value("demo_code").toString();
        const QString wrong = code == "000000" ? "111111" : "000000";
        // Five wrong tries are each answered like a plain mistake. The sixth request carries the
        // right code and must still fail, or a code could be found by trying on.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(c.post("/api/auth/login", {{"phone", phone}, {"code", wrong}}).status, 400);
        const auto locked = c.post("/api/auth/login", {{"phone", phone}, {"code", code}});
        // Which client error it is stays open here; it only has to be a 4xx with a message.
        QVERIFY(locked.status >= 400 && locked.status < 500);
        QVERIFY(!locked.detail().isEmpty());
    }

    void sendCodeRefusesBadPhones_data()
    {
        // The column holds a JSON value and not a string, so that rows can also send a number or
        // leave the field out.
        QTest::addColumn<QJsonValue>("phone");
        QTest::newRow("short") << QJsonValue("1596728394");
        QTest::newRow("long") << QJsonValue("159672839411");
        QTest::newRow("letters") << QJsonValue("1596728394a");
        // Checks that know Unicode take these for digits, so the row fails unless the service
        // insists on plain ASCII ones.
        QTest::newRow("full-width digits") << QJsonValue(QStringLiteral("１５９６７２８３９４１"));
        QTest::newRow("spaces inside") << QJsonValue("159 6728 3941");
        QTest::newRow("not a mobile number") << QJsonValue("00000000000");
        QTest::newRow("empty") << QJsonValue("");
        // The wrong type alone must be enough for a refusal, even where the digits have the length
        // of a phone number.
        QTest::newRow("number") << QJsonValue(15967283941.0);
        QTest::newRow("missing") << QJsonValue();
    }
    void sendCodeRefusesBadPhones()
    {
        QFETCH(QJsonValue, phone);
        ServiceClient c = client();
        QJsonObject body;
        // A default QJsonValue is null, so the "missing" row sends an object without the field
        // instead of one holding null.
        if (!phone.isUndefined() && !phone.isNull())
            body.insert("phone", phone);
        const auto a = c.post("/api/auth/send_code", body);
        QCOMPARE(a.status, 400);
        QVERIFY(!a.detail().isEmpty());
        // A refusal must not hand out a code along with its message.
        QVERIFY(!a.json.contains("demo_code"));
    }

    void malformedBodiesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Three ways to fail with one answer: JSON that breaks off, valid JSON that is not an
        // object, and text that is no JSON at all.
        QTest::newRow("broken json") << QByteArray("{\"phone\": ");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("text") << QByteArray("phone=1");
    }
    void malformedBodiesAreRefused()
    {
        QFETCH(QByteArray, body);
        ServiceClient c = client();
        // Uses send with raw bytes, since post builds its body from JSON and could not produce
        // these.
        const auto a = c.send("POST", "/api/auth/login", body);
        QCOMPARE(a.status, 400);
        QCOMPARE(a.detail(), QStringLiteral("请求格式错误"));
    }

    void logoutExpiresTheSession()
    {
        ServiceClient c = client();
        QVERIFY(c.signIn(VornService::demoPhone()));
        // Kept before signing out, because the client forgets its cookie when the answer arrives.
        const QByteArray oldCookie = c.sessionCookie();
        QVERIFY(!oldCookie.isEmpty());

        const auto out = c.post("/api/auth/logout");
        QCOMPARE(out.status, 200);
        QCOMPARE(out.setCookies.size(), 1);
        QVERIFY(out.setCookies.first().startsWith("vorn_session="));
        // Signing out sends the same cookie again with an age of 0, which is how a server asks a
        // client to delete one.
        QVERIFY(out.setCookies.first().toLower().contains("max-age=0"));
        QVERIFY(c.sessionCookie().isEmpty());

        // The old token is dead on the server too, not only dropped by the jar.
        ServiceClient replay = client();
        replay.setRawCookie(oldCookie);
        QCOMPARE(replay.get("/api/me").status, 401);
    }

    void requestLogKeepsWhatArrived()
    {
        ServiceClient c = client();
        service->clearRequestLog();
        // No one is signed in, so this request gets a refusal, yet it must appear in the log like
        // one that succeeds.
        c.send("GET", "/api/discover?limit=20");
        c.post("/api/auth/send_code", {{"phone", "13800138000"}});
        const QList<LoggedRequest> log = service->requestLog();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].method, QByteArray("GET"));
        QCOMPARE(log[0].path, QStringLiteral("/api/discover"));
        // The query is logged apart from the path and without its question mark.
        QCOMPARE(log[0].query, QStringLiteral("limit=20"));
        QCOMPARE(log[1].method, QByteArray("POST"));
        QCOMPARE(log[1].body, QByteArray(R"({"phone":"13800138000"})"));
        // Header names are found in either case: this lookup uses small letters and the next one
        // capitals.
        QCOMPARE(log[1].header("content-type"), QByteArray("application/json"));
        QVERIFY(log[1].hasHeader("CONTENT-TYPE"));
        QVERIFY(!log[1].hasHeader("X-Absent"));
        // An absent header reads as empty, so hasHeader is needed to tell it from a header that
        // was sent without a value.
        QVERIFY(log[1].header("X-Absent").isEmpty());
    }

    // Big bodies leave only their size and first bytes in the log; one refused
    // as too big leaves nothing, and is refused with a message fitting its kind.
    void bigBodiesStayOutOfTheLog_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("logged");
        // 200 KiB lie below the limit, so this body is read and then fails as JSON. The log keeps
        // its first kLoggedBodyBytes bytes.
        QTest::newRow("large json") << QByteArray("application/json") << 200 * 1024 << 400 << QStringLiteral("请求格式错误")
                                    << int(LoggedRequest::kLoggedBodyBytes);
        // 11 MiB are 11534336 bytes, past the limit of 10485760. The refusal comes with 413 before
        // anything is parsed, and the log keeps none of the body.
        QTest::newRow("oversize json") << QByteArray("application/json") << 11 * 1024 * 1024 << 413
                                       << QStringLiteral("请求内容过大") << 0;
        QTest::newRow("oversize upload") << QByteArray("multipart/form-data; boundary=x") << 11 * 1024 * 1024 << 413
                                         << QStringLiteral("图片过大，请选择 10MB 以内的图片") << 0;
    }
    void bigBodiesStayOutOfTheLog()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(int, size);
        QFETCH(int, status);
        QFETCH(QString, detail);
        QFETCH(int, logged);
        ServiceClient c = client();
        service->clearRequestLog();
        // The route follows the content type, because the wording of the refusal depends on which
        // kind of body was too big.
        const QString path = contentType.startsWith("multipart") ? QStringLiteral("/api/upload") : QStringLiteral("/api/auth/login");
        const auto a = c.send("POST", path, QByteArray(size, '['), contentType);
        QCOMPARE(a.status, status);
        QCOMPARE(a.detail(), detail);
        const QList<LoggedRequest> log = service->requestLog();
        QCOMPARE(log.size(), 1);
        // The size is logged in full even when the bytes are cut or left out, so the two columns
        // of a row can differ.
        QCOMPARE(log[0].bodySize, qsizetype(size));
        QCOMPARE(log[0].body.size(), qsizetype(logged));
    }

    // A body longer than the limit is refused before it is read: one declared
    // too long is answered while the client has sent none of it; one without a
    // length is cut off once it passes the limit. Shorter ones go through.
    void bodiesPastTheLimitAreNotRead_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("chunked");
        QTest::addColumn<int>("bodyBytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("detail");
        // Ten times the limit. The check that less than half was sent then allows almost 50 MiB,
        // room enough for what the socket buffers swallow.
        const int tooLong = 100 * 1024 * 1024;
        QTest::newRow("declared json") << QByteArray("application/json") << false << tooLong << 413
                                       << QStringLiteral("请求内容过大");
        QTest::newRow("declared upload") << QByteArray("multipart/form-data; boundary=x") << false << tooLong << 413
                                         << QStringLiteral("图片过大，请选择 10MB 以内的图片");
        QTest::newRow("chunked upload") << QByteArray("multipart/form-data; boundary=x") << true << tooLong << 413
                                        << QStringLiteral("图片过大，请选择 10MB 以内的图片");
        // Two bytes in one chunk get through to the JSON parser and fail there, which shows that
        // chunked bodies as such are not refused.
        QTest::newRow("chunked short") << QByteArray("application/json") << true << 2 << 400
                                       << QStringLiteral("请求格式错误");
    }
    void bodiesPastTheLimitAreNotRead()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(bool, chunked);
        QFETCH(int, bodyBytes);
        QFETCH(int, status);
        QFETCH(QString, detail);
        service->clearRequestLog();
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, service->port());
        QVERIFY(socket.waitForConnected(5000));
        const QByteArray path = contentType.startsWith("multipart") ? "/api/upload" : "/api/auth/login";
        QByteArray head = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType + "\r\n";
        head += chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                        : "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n";
        // Ends the head. In the declared rows nothing more is written, so an answer can only come
        // from the announced length.
        socket.write(head + "\r\n");

        QByteArray answer;
        // Each call first collects what has arrived, so it has to be called again for progress to
        // show. The answer counts as complete once a JSON object follows the head and the last
        // byte is its closing brace.
        const auto answered = [&] {
            answer += socket.readAll();
            return answer.contains("\r\n\r\n{") && answer.endsWith('}');
        };
        qint64 sent = 0;
        if (chunked) {
            // Sent a chunk at a time, each once the last has left, until the
            // service answers or the whole body is out.
            const QByteArray piece(256 * 1024, '[');
            while (sent < bodyBytes && !answered() && socket.state() == QAbstractSocket::ConnectedState) {
                const QByteArray data = bodyBytes - sent < piece.size() ? piece.left(bodyBytes - sent) : piece;
                socket.write(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n");
                sent += data.size();
                // Waiting runs the event loop, which moves bytes out and brings the answer in.
                // Without it the loop would pile the whole body up in memory and never notice a
                // refusal.
                QTRY_VERIFY_WITH_TIMEOUT(socket.bytesToWrite() == 0 || answered(), 10000);
            }
            // The closing chunk follows only a body that went out whole; one cut short by a
            // refusal must not be made to look complete.
            if (sent == bodyBytes)
                socket.write("0\r\n\r\n");
        }
        QTRY_VERIFY_WITH_TIMEOUT(answered(), 10000);
        QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status)), answer.left(80).constData());
        const QJsonObject json = QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
        QCOMPARE(json.value("detail").toString(), detail);
        // The short row ends here, as what follows is about refused bodies only.
        if (status != 413)
            return;
        // The answer came long before the body's end. How much had left the
        // sender by then says little: the system's socket buffers take in
        // megabytes the service has not read, the more so on a busy machine.
        QVERIFY2(sent < bodyBytes / 2, QByteArray::number(sent).constData());
        if (chunked)
            QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 10000);
        // What the service read before it answered: past the limit, by no more
        // than one read of what had come (256 KiB), with room for its framing.
        const QList<LoggedRequest> log = service->requestLog();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].path, QString::fromLatin1(path));
        QVERIFY(log[0].body.isEmpty());
        if (chunked) {
            QVERIFY(log[0].bodySize > 10 * 1024 * 1024);
            // The 320 KiB are one read of 256 KiB plus 64 KiB of room, so the logged size may
            // reach 10813440 bytes at most.
            QVERIFY2(log[0].bodySize <= 10 * 1024 * 1024 + 320 * 1024, QByteArray::number(log[0].bodySize).constData());
        } else {
            // No byte of this body was ever sent, so the logged size is the length the client
            // declared.
            QCOMPARE(log[0].bodySize, bodyBytes);
        }
    }

    // A head longer than the service reads is refused and the connection closed,
    // before any of the body behind it is read.
    void headsPastTheLimitAreRefused_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("chunked");
        const QByteArray start = "POST /api/upload HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                 "Content-Type: multipart/form-data; boundary=x\r\n";
        // A single header of 67 KiB is too much by itself; the rows built on many reach 70 KiB
        // with short headers, so the sum counts as well as the single line.
        const QByteArray pad = "X-Pad: " + QByteArray(67 * 1024, 'a') + "\r\n";
        QByteArray many;
        for (int i = 0; many.size() < 70 * 1024; ++i)
            many += "X-Line-" + QByteArray::number(i) + ": " + QByteArray(100, 'b') + "\r\n";
        const QByteArray declared = "Content-Length: " + QByteArray::number(kLongBody) + "\r\n\r\n";
        QTest::newRow("long header, declared body") << start + pad + declared << false;
        QTest::newRow("long header, chunked body") << start + pad + "Transfer-Encoding: chunked\r\n\r\n" << true;
        QTest::newRow("many headers") << start + many + declared << false;
        QTest::newRow("past the server's own limit")
            << start + "X-Pad: " + QByteArray(90 * 1024, 'a') + "\r\n" + declared << false;
        // The blank line never comes, so the service has to answer on size alone and may not wait
        // for the head to end.
        QTest::newRow("head without an end") << start + pad << false;
        // Here the oversized header stands behind the last chunk, as a trailer. The small body is
        // already part of the text, which is why chunked is false and no further pieces are made.
        QTest::newRow("long trailer")
            << start + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n" + pad + "\r\n" << false;
    }
    void headsPastTheLimitAreRefused()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, chunked);
        service->clearRequestLog();
        RawExchange x(service->port());
        QVERIFY(x.connected());
        // Says whether generated pieces follow the head. Rows with neither a declared length nor
        // the chunked flag pass an empty Piece and send just the text.
        const bool declared = head.contains("Content-Length");
        const qint64 sent = x.send(head, declared || chunked ? bodyPieces(chunked, kLongBody) : RawExchange::Piece());
        x.answer();
        QCOMPARE(x.status(), 431);
        QCOMPARE(x.detail(), QStringLiteral("请求头过大"));
        // Less than a tenth of the 20 MiB may have left before the answer stopped the sender.
        QVERIFY2(sent < 2 * 1024 * 1024, QByteArray::number(sent).constData());
        QVERIFY(x.closedWithin(20000));
        const QList<LoggedRequest> log = service->requestLog();
        QCOMPARE(log.size(), 1);
        // The refused request is still logged under its path, so the request line has been
        // understood although the head was too long.
        QCOMPARE(log[0].path, QStringLiteral("/api/upload"));
        QVERIFY(log[0].body.isEmpty());
    }

    // A length or chunk size that does not parse is refused, never left for the
    // HTTP server to take its own view of where the body ends.
    void lengthsThatDoNotParseAreRefused_data()
    {
        QTest::addColumn<QByteArray>("framing");
        QTest::addColumn<QByteArray>("body");
        const QByteArray chunked = "Transfer-Encoding: chunked\r\n";
        QTest::newRow("length text") << QByteArray("Content-Length: abc\r\n") << QByteArray("{}");
        QTest::newRow("length negative") << QByteArray("Content-Length: -1\r\n") << QByteArray("{}");
        // Common number parsers accept a leading plus, and some a 0x prefix as in the next row.
        // Both must fail here, since a length may consist of digits only.
        QTest::newRow("length signed") << QByteArray("Content-Length: +2\r\n") << QByteArray("{}");
        QTest::newRow("length hex") << QByteArray("Content-Length: 0x2\r\n") << QByteArray("{}");
        QTest::newRow("length list") << QByteArray("Content-Length: 2, 2\r\n") << QByteArray("{}");
        // Two lengths that disagree leave two places where the body could end, so neither may be
        // chosen.
        QTest::newRow("length twice") << QByteArray("Content-Length: 2\r\nContent-Length: 3\r\n") << QByteArray("{}");
        QTest::newRow("length past 64 bits") << QByteArray("Content-Length: 99999999999999999999\r\n") << QByteArray("{}");
        // The body is correctly chunked and the length is a valid number; it is the pair of them
        // that has to be refused.
        QTest::newRow("length and chunked") << "Content-Length: 2\r\n" + chunked << QByteArray("2\r\n{}\r\n0\r\n\r\n");
        QTest::newRow("coding not chunked") << QByteArray("Transfer-Encoding: gzip\r\n") << QByteArray("{}");
        QTest::newRow("chunk size text") << chunked << QByteArray("zz\r\n{}\r\n0\r\n\r\n");
        QTest::newRow("chunk size negative") << chunked << QByteArray("-2\r\n{}\r\n0\r\n\r\n");
        QTest::newRow("chunk size hex prefix") << chunked << QByteArray("0x2\r\n{}\r\n0\r\n\r\n");
        QTest::newRow("chunk size empty") << chunked << QByteArray("\r\n{}\r\n0\r\n\r\n");
        // 64 bits hold sixteen hex digits, and this size has more, so a parser that let it
        // overflow would read some smaller number.
        QTest::newRow("chunk size past 64 bits") << chunked << QByteArray("fffffffffffffffff\r\n{}\r\n0\r\n\r\n");
        // After the two announced bytes the line must end, but more data stands there.
        QTest::newRow("chunk longer than its size") << chunked << QByteArray("2\r\n{}xx\r\n0\r\n\r\n");
    }
    void lengthsThatDoNotParseAreRefused()
    {
        QFETCH(QByteArray, framing);
        QFETCH(QByteArray, body);
        service->clearRequestLog();
        RawExchange x(service->port());
        QVERIFY(x.connected());
        bool given = false;
        x.send("POST /api/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" + framing + "\r\n",
               [&] { return std::exchange(given, true) ? QByteArray() : body; });
        x.answer();
        QCOMPARE(x.status(), 400);
        QCOMPARE(x.detail(), QStringLiteral("请求格式错误"));
        // The connection must close, because without a trustworthy length nobody can tell where
        // the next request on it would begin.
        QVERIFY(x.closedWithin(20000));
        const QList<LoggedRequest> log = service->requestLog();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].path, QStringLiteral("/api/auth/login"));
        QVERIFY(log[0].body.isEmpty());
    }

    // A client that goes on sending after its body was refused reads the answer
    // and then the end of the connection, not a reset that loses the answer.
    void refusedSendersStillGetTheAnswer_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("chunked") << true;
        QTest::newRow("declared") << false;
    }
    void refusedSendersStillGetTheAnswer()
    {
        QFETCH(bool, chunked);
        service->clearRequestLog();
        RawExchange x(service->port());
        QVERIFY(x.connected());
        // 18 MiB pass the limit by 8, so much of the body is still on its way when the refusal is
        // decided.
        const qint64 total = 18 * 1024 * 1024;
        QByteArray head = "POST /api/upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=x\r\n";
        head += chunked ? QByteArray("Transfer-Encoding: chunked\r\n") : "Content-Length: " + QByteArray::number(total) + "\r\n";
        // The answer is read only once everything is out, as a client busy
        // sending would.
        x.send(head + "\r\n", bodyPieces(chunked, total), false);
        x.answer();
        QVERIFY2(x.status() == 413, x.answer().left(80).constData());
        QCOMPARE(x.detail(), QStringLiteral("图片过大，请选择 10MB 以内的图片"));
        QVERIFY(x.closedWithin(20000));
        QCOMPARE(service->requestLog().size(), 1);
    }

    // A kept-alive connection with nothing more to ask is closed after a while.
    void idleConnectionsClose()
    {
        // Short enough for the closing to fall well inside the five seconds allowed at the end.
        service->setIdleLimit(1000);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, service->port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("GET /api/nothing-here HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n");
        QByteArray answer;
        // Each try adds what has arrived since the last one, so the status line is recognised even
        // if it comes in parts.
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll()).startsWith("HTTP/1.1 404"), 10000);
        // The test itself never closes the socket, so this state shows that the other end did.
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 5000);
    }

    void unknownRoutesAnswerWithDetail()
    {
        ServiceClient c = client();
        const auto missing = c.get("/api/nothing-here");
        QCOMPARE(missing.status, 404);
        QVERIFY(!missing.detail().isEmpty());
        // This path exists for another verb, so the answer is 405 and not 404. Neither request has
        // a session, and neither is answered with 401.
        const auto wrongVerb = c.get("/api/auth/login");
        QCOMPARE(wrongVerb.status, 405);
        QVERIFY(!wrongVerb.detail().isEmpty());
    }
};

QTEST_MAIN(TestServiceSession)
#include "tst_service_session.moc"
