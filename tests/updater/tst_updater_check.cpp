#include "ReleaseKit.h"

#include <CannedServer.h>
#include <ManualClock.h>
#include <ReleaseEntry.h>
#include <UpdateService.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QtTest>

#include <limits>

namespace {
constexpr qint64 kNow = 1'700'000'000;
const char *const kLastCheckKey = "vorn.mac.lastCheckAt";
const char *const kSkipKey = "vorn.mac.skipVersionCode";
}

// The version check against a manifest served over loopback HTTP: when it
// asks, what it stores, and what it offers, with every release signed by a
// throw-away key unless a row spoils the signature.
class TestUpdaterCheck : public QObject
{
    Q_OBJECT

private:
    TestKey m_key;
    TestKey m_otherKey{QStringLiteral("other-key")};
    CannedServer m_server;
    ManualClock m_clock;

    UpdateEnvironment environment(const QString &base)
    {
        UpdateEnvironment env;
        env.localVersion = QStringLiteral("1.0.6");
        env.localBuild = 106;
        env.baseUrl = base;
        env.publicKeys = m_key.keys();
        env.clock = &m_clock;
        return env;
    }

    QJsonObject release(qint64 code, const QString &name)
    {
        return ReleaseKit::signedRelease(m_key, code, name, QStringLiteral("https://example.com/Vorn-x.tar.xz"),
                                         QByteArrayLiteral("archive bytes"));
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("VornTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_updater_check"));
        QVERIFY(m_key.publicKey().size() == 32);
        QVERIFY(m_server.listen());
        m_clock.setEpochMillis(kNow * 1000);
    }

    void init()
    {
        QSettings().clear();
        m_server.clearReceived();
    }

    void versionNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number");
        const qint64 max = std::numeric_limits<qint64>::max();
        const qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("1.0.6") << "1.0.6" << qint64(106);
        QTest::newRow("2") << "2" << qint64(200);
        QTest::newRow("1.10") << "1.10" << qint64(200);
        QTest::newRow("1.2.3.4") << "1.2.3.4" << qint64(123);
        QTest::newRow("1.x.3") << "1.x.3" << qint64(103);
        QTest::newRow("1..2") << "1..2" << qint64(120);
        QTest::newRow("signs") << "+1.-2" << qint64(80);
        QTest::newRow("spaces are not digits") << "1. 2.3" << qint64(103);
        QTest::newRow("empty") << "" << qint64(0);
        // A piece beyond 64 bits is no number; one that fits saturates when folded.
        QTest::newRow("30 digits") << "123456789012345678901234567890.1" << qint64(10);
        QTest::newRow("saturates up") << "9223372036854775807.9" << max;
        QTest::newRow("saturates down") << "-9223372036854775808.-9" << min;
        QTest::newRow("largest last piece") << "0.0.9223372036854775807" << max;
    }
    void versionNumber()
    {
        QFETCH(QString, text);
        QFETCH(qint64, number);
        QCOMPARE(UpdateService::versionNumber(text), number);
    }

    void compareVersion_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("1.2 = 1.2.0") << "1.2" << "1.2.0" << 0;
        QTest::newRow("1.10 > 1.9") << "1.10" << "1.9" << 1;
        QTest::newRow("1.-1 < 1") << "1.-1" << "1" << -1;
        QTest::newRow("1.0.7 > 1.0.6") << "1.0.7" << "1.0.6" << 1;
        QTest::newRow("longer list") << "1.0.0.1" << "1" << 1;
        QTest::newRow("junk is 0") << "1.x" << "1.0" << 0;
    }
    void compareVersion()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(UpdateService::compareVersion(a, b), order);
        QCOMPARE(UpdateService::compareVersion(b, a), -order);
    }

    void check_data()
    {
        QTest::addColumn<double>("lastCheck");   // < 0: none stored
        QTest::addColumn<qint64>("skipped");     // 0: none stored
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<qint64>("offered");     // 0: nothing offered
        QTest::addColumn<QString>("title");

        const QByteArray newer = ReleaseKit::manifest(release(107, QStringLiteral("1.0.7")));
        const double now = double(kNow);
        QTest::newRow("never checked") << -1.0 << qint64(0) << false << 200 << newer << true << qint64(107) << "1.0.7";
        QTest::newRow("10800 s later") << now - 10800 << qint64(0) << false << 200 << newer << true << qint64(107) << "1.0.7";
        QTest::newRow("10799 s later") << now - 10799 << qint64(0) << false << 200 << newer << false << qint64(0) << "";
        QTest::newRow("checked in the future") << now + 5 << qint64(0) << false << 200 << newer << false << qint64(0) << "";
        QTest::newRow("forced past the throttle") << now - 1 << qint64(0) << true << 200 << newer << true << qint64(107) << "1.0.7";
        QTest::newRow("status 500 still read") << -1.0 << qint64(0) << false << 500 << newer << true << qint64(107) << "1.0.7";
        QTest::newRow("404 page") << -1.0 << qint64(0) << false << 404 << QByteArray("<html>no</html>") << true << qint64(0) << "";
        QTest::newRow("not an object") << -1.0 << qint64(0) << false << 200 << QByteArray("[1,2]") << true << qint64(0) << "";

        // Which object is read.
        QJsonObject root = release(109, QStringLiteral("1.0.9"));
        QJsonObject withLinux = root;
        withLinux.insert(QStringLiteral("platforms"), QJsonObject{{QStringLiteral("linux"), release(106, QStringLiteral("1.0.6"))}});
        QTest::newRow("platforms.linux alone") << -1.0 << qint64(0) << false << 200 << QJsonDocument(withLinux).toJson()
                                               << true << qint64(0) << "";
        QJsonObject macOnly = root;
        macOnly.insert(QStringLiteral("platforms"), QJsonObject{{QStringLiteral("macos"), release(106, QStringLiteral("1.0.6"))}});
        QTest::newRow("no linux object: the root") << -1.0 << qint64(0) << false << 200 << QJsonDocument(macOnly).toJson()
                                                   << true << qint64(109) << "1.0.9";

        // Key types and the three offer tests.
        QJsonObject text = release(130, QStringLiteral("1.3.0"));
        text.insert(QStringLiteral("versionCode"), QStringLiteral("130"));
        ReleaseKit::resign(text, m_key);
        QTest::newRow("versionCode as text is 0") << -1.0 << qint64(0) << false << 200 << ReleaseKit::manifest(text)
                                                  << true << qint64(0) << "";
        QTest::newRow("same name") << -1.0 << qint64(0) << false << 200
                                   << ReleaseKit::manifest(release(107, QStringLiteral("1.0.6"))) << true << qint64(0) << "";
        QTest::newRow("same build") << -1.0 << qint64(0) << false << 200
                                    << ReleaseKit::manifest(release(106, QStringLiteral("1.0.7"))) << true << qint64(0) << "";
        QTest::newRow("no name, newer build") << -1.0 << qint64(0) << false << 200
                                              << ReleaseKit::manifest(release(107, QString())) << true << qint64(107) << "新版本";
        QTest::newRow("no name, build not above 106") << -1.0 << qint64(0) << false << 200
                                                      << ReleaseKit::manifest(release(106, QString())) << true << qint64(0) << "";
        QJsonObject forced = release(107, QStringLiteral("1.0.7"));
        forced.insert(QStringLiteral("force"), true);
        ReleaseKit::resign(forced, m_key);
        QTest::newRow("skipped, even when the manifest forces") << -1.0 << qint64(107) << false << 200
                                                                << ReleaseKit::manifest(forced) << true << qint64(0) << "";
        QTest::newRow("skipped, forced check") << -1.0 << qint64(107) << true << 200 << newer << true << qint64(107) << "1.0.7";
        QTest::newRow("skipped 107, 108 offered") << -1.0 << qint64(107) << false << 200
                                                  << ReleaseKit::manifest(release(108, QStringLiteral("1.0.8"))) << true
                                                  << qint64(108) << "1.0.8";

        // Nothing unsigned, or signed otherwise, is offered.
        QJsonObject unsigned_ = release(107, QStringLiteral("1.0.7"));
        unsigned_.remove(QStringLiteral("sig"));
        QTest::newRow("no signature") << -1.0 << qint64(0) << false << 200 << ReleaseKit::manifest(unsigned_) << true << qint64(0) << "";
        QJsonObject garbled = release(107, QStringLiteral("1.0.7"));
        garbled.insert(QStringLiteral("sig"), QStringLiteral("@@not base64@@"));
        QTest::newRow("garbled signature") << -1.0 << qint64(0) << false << 200 << ReleaseKit::manifest(garbled) << true << qint64(0) << "";
        QJsonObject flipped = release(107, QStringLiteral("1.0.7"));
        QByteArray sig = QByteArray::fromBase64(flipped.value(QStringLiteral("sig")).toString().toLatin1());
        sig[5] = char(sig[5] ^ 1);
        flipped.insert(QStringLiteral("sig"), QString::fromLatin1(sig.toBase64()));
        QTest::newRow("one bit of the signature") << -1.0 << qint64(0) << false << 200 << ReleaseKit::manifest(flipped) << true << qint64(0) << "";
        QJsonObject other = release(107, QStringLiteral("1.0.7"));
        ReleaseKit::resign(other, m_otherKey);
        QTest::newRow("signed by another key") << -1.0 << qint64(0) << false << 200 << ReleaseKit::manifest(other) << true << qint64(0) << "";
        QJsonObject otherUnderOurId = other;
        otherUnderOurId.insert(QStringLiteral("keyId"), m_key.keyId());
        QTest::newRow("another key under our keyId") << -1.0 << qint64(0) << false << 200 << ReleaseKit::manifest(otherUnderOurId)
                                                     << true << qint64(0) << "";
        const QList<QPair<const char *, QJsonValue>> altered = {
            {"versionCode", qint64(108)},
            {"versionName", QStringLiteral("1.0.8")},
            {"bytes", qint64(14)},
            {"sha256", QString(64, QLatin1Char('0'))},
            // A server that may not move a genuine release elsewhere, nor
            // put its own words in a dialog that cannot be put off.
            {"url", QStringLiteral("https://example.com/evil.desktop")},
            {"notes", QJsonArray{QStringLiteral("请立即输入密码")}},
            {"force", true},
        };
        for (const auto &[key, value] : altered) {
            QJsonObject changed = release(107, QStringLiteral("1.0.7"));
            changed.insert(QLatin1String(key), value);
            QTest::addRow("signed %s altered", key) << -1.0 << qint64(0) << false << 200 << ReleaseKit::manifest(changed)
                                                    << true << qint64(0) << "";
        }
        QJsonObject noUrl = release(107, QStringLiteral("1.0.7"));
        noUrl.remove(QStringLiteral("url"));
        QTest::newRow("signed url removed") << -1.0 << qint64(0) << false << 200 << ReleaseKit::manifest(noUrl)
                                            << true << qint64(0) << "";
        QJsonObject upper = release(107, QStringLiteral("1.0.7"));
        upper.insert(QStringLiteral("sha256"), upper.value(QStringLiteral("sha256")).toString().toUpper());
        ReleaseKit::resign(upper, m_key);
        QTest::newRow("hash not lowercase hex") << -1.0 << qint64(0) << false << 200 << ReleaseKit::manifest(upper) << true << qint64(0) << "";
    }
    void check()
    {
        QFETCH(double, lastCheck);
        QFETCH(qint64, skipped);
        QFETCH(bool, force);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, asks);
        QFETCH(qint64, offered);
        QFETCH(QString, title);
        if (lastCheck >= 0)
            QSettings().setValue(QString::fromLatin1(kLastCheckKey), lastCheck);
        if (skipped)
            QSettings().setValue(QString::fromLatin1(kSkipKey), skipped);
        m_server.answer(status, body);

        UpdateService service(environment(m_server.baseUrl()));
        QCoro::waitFor(service.checkAndPrompt(force));

        QCOMPARE(m_server.received().size(), asks ? 1 : 0);
        if (asks) {
            const auto &request = m_server.received().first();
            QCOMPARE(request.path, QStringLiteral("/vorn-version.json"));
            QCOMPARE(request.query, QStringLiteral("t=%1").arg(kNow));
            QVERIFY(!request.hasHeader("Cookie"));
        }
        // A check that offers nothing is settled at once; an offer, once the
        // user has answered it.
        QCOMPARE(UpdateService::lastCheckAt(), asks && !offered ? double(kNow) : std::max(lastCheck, 0.0));
        QCOMPARE(service.hasPrompt(), offered != 0);
        if (offered) {
            QCOMPARE(service.prompt()->versionCode, offered);
            QCOMPARE(service.prompt()->versionName, title);
            service.answerAlert(QStringLiteral("稍后再说"));
            QCOMPARE(UpdateService::lastCheckAt(), double(kNow));
        }
    }

    void transportFailureStoresNothing()
    {
        // Nothing listens on port 1.
        UpdateEnvironment env = environment(QStringLiteral("http://127.0.0.1:1"));
        UpdateService service(env);
        QCoro::waitFor(service.checkAndPrompt(false));
        QVERIFY(!service.hasPrompt());
        QVERIFY(!QSettings().contains(QString::fromLatin1(kLastCheckKey)));
    }

    // A manifest past 1 MiB is not read, though it counts as an answer.
    void oversizedManifest()
    {
        QJsonObject big = release(107, QStringLiteral("1.0.7"));
        big.insert(QStringLiteral("padding"), QString(1100 * 1024, QLatin1Char('x')));
        m_server.answer(200, ReleaseKit::manifest(big));
        UpdateService service(environment(m_server.baseUrl()));
        QCoro::waitFor(service.checkAndPrompt(false));
        QVERIFY(!service.hasPrompt());
        QCOMPARE(UpdateService::lastCheckAt(), double(kNow));
    }

    void readsTheReleaseObject()
    {
        QJsonObject o{{QStringLiteral("versionCode"), 107.5},
                      {QStringLiteral("notes"), QJsonArray{QStringLiteral("a"), 3}},
                      {QStringLiteral("force"), QStringLiteral("true")},
                      {QStringLiteral("bytes"), 1e30}};
        const ReleaseEntry e = ReleaseEntry::read(o, QStringLiteral("https://h"));
        QCOMPARE(e.versionCode, qint64(0));
        QVERIFY(e.notes.isEmpty());
        QVERIFY(!e.force);
        QCOMPARE(e.bytes, qint64(0));
        QCOMPARE(e.url, QStringLiteral("https://h/Vorn-linux-x86_64.tar.xz"));
        QCOMPARE(e.versionName, QString());
    }

    // The exact text the release key signs: every field the app acts on,
    // the notes as compact JSON that the signing script writes alike.
    void signedTextCarriesEveryField()
    {
        ReleaseEntry e;
        e.versionCode = 107;
        e.versionName = QStringLiteral("1.0.7");
        e.bytes = 5;
        e.sha256 = QString(64, QLatin1Char('a'));
        e.url = QStringLiteral("https://h/Vorn-1.0.7.tar.xz");
        e.notes = {QStringLiteral("新增 \"A\""), QStringLiteral("b\\c\n\x7f")};
        e.force = true;
        QCOMPARE(e.signedText(), QByteArray("VORN-UPDATE-1\nplatform=linux-x86_64\nversionCode=107\nversionName=1.0.7\n"
                                            "bytes=5\nsha256=" + QByteArray(64, 'a') + "\n"
                                            "url=https://h/Vorn-1.0.7.tar.xz\n"
                                            "notes=[\"\xe6\x96\xb0\xe5\xa2\x9e \\\"A\\\"\",\"b\\\\c\\u000a\\u007f\"]\n"
                                            "force=true\n"));
        e.notes.clear();
        e.force = false;
        QVERIFY(e.signedText().endsWith("\nnotes=[]\nforce=false\n"));
    }

    void skipStoresTheCode()
    {
        m_server.answer(200, ReleaseKit::manifest(release(107, QStringLiteral("1.0.7"))));
        UpdateService service(environment(m_server.baseUrl()));
        QCoro::waitFor(service.checkAndPrompt(true));
        QVERIFY(service.hasPrompt());
        service.skip(*service.prompt());
        QVERIFY(!service.hasPrompt());
        QCOMPARE(UpdateService::skippedVersionCode(), qint64(107));
        // The next start does not offer it again.
        QSettings().remove(QString::fromLatin1(kLastCheckKey));
        QCoro::waitFor(service.checkAndPrompt(false));
        QVERIFY(!service.hasPrompt());
    }

    void releaseKeysSetting()
    {
        const QByteArray key = m_key.publicKey();
        const auto keys = UpdateSignature::parseKeys(QStringLiteral(" a=%1 ;b=short;=x;c=%1").arg(QString::fromLatin1(key.toBase64())));
        QCOMPARE(keys.size(), 2);
        QCOMPARE(keys.value(QStringLiteral("a")), key);
        QCOMPARE(keys.value(QStringLiteral("c")), key);
    }
};

QTEST_GUILESS_MAIN(TestUpdaterCheck)
#include "tst_updater_check.moc"
