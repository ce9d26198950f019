/*
 * Runs the tolerant JSON field readers, the URL builders, the time shortener and the service
 * address check over tables of inputs and expected results. Each method ending in _data fills a
 * table, and QtTest then calls the method of the same name without that ending once per row, which
 * fetches its columns by name and type and compares the result of one call. The host set before
 * the first test is shared state: the URL tables spell it out in their expected values.
 */
#include "API.h"
#include "JsonFixture.h"
#include "JsonRead.h"

#include <QJsonDocument>
#include <QtTest>

class TestJsonRead : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this once before the other slots. avatarFull and mediaFull prefix this host, so
    // another value here breaks the URLs expected further down.
    void initTestCase() { API::setHost(QStringLiteral("https://api.example.com")); }

    void readsText_data();
    void readsText();
    void readsInteger_data();
    void readsInteger();
    void readsFlag_data();
    void readsFlag();
    void readsDouble_data();
    void readsDouble();
    void objectAndListReaders();
    void buildsAvatarUrl_data();
    void buildsAvatarUrl();
    void buildsMediaUrl_data();
    void buildsMediaUrl();
    void displayTimeCutsByVisibleCharacters_data();
    void displayTimeCutsByVisibleCharacters();
    void checksServiceAddress_data();
    void checksServiceAddress();
};

// Scalars turn into text, with true as "1" and false as "0". The fallback "d" comes back just for
// null, a list, an object or a missing key.
void TestJsonRead::readsText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << QByteArray(R"({"k":"你好"})") << "d" << "你好";
    // An empty text is a value of its own, so it must not be replaced by the fallback.
    QTest::newRow("empty text beats default") << QByteArray(R"({"k":""})") << "d" << "";
    QTest::newRow("integer") << QByteArray(R"({"k":42})") << "d" << "42";
    QTest::newRow("negative integer") << QByteArray(R"({"k":-7})") << "d" << "-7";
    // This is 2^53 + 1, which a double cannot hold: a detour through double would give
    // 9007199254740992.
    QTest::newRow("big integer stays exact") << QByteArray(R"({"k":9007199254740993})") << "d" << "9007199254740993";
    QTest::newRow("true") << QByteArray(R"({"k":true})") << "d" << "1";
    QTest::newRow("false") << QByteArray(R"({"k":false})") << "d" << "0";
    QTest::newRow("fraction") << QByteArray(R"({"k":2.5})") << "d" << "2.5";
    QTest::newRow("null") << QByteArray(R"({"k":null})") << "d" << "d";
    QTest::newRow("list") << QByteArray(R"({"k":[1]})") << "d" << "d";
    QTest::newRow("object") << QByteArray(R"({"k":{}})") << "d" << "d";
    QTest::newRow("missing") << QByteArray(R"({})") << "d" << "d";
}

void TestJsonRead::readsText()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    QCOMPARE(dStr(obj(json), QStringLiteral("k"), fallback), expected);
}

void TestJsonRead::readsInteger_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("expected");
    // The same -99 that readsInteger passes as default. A row expecting d therefore says the value
    // is refused, and both places must change together.
    const qint64 d = -99;
    QTest::newRow("integer") << QByteArray(R"({"k":12})") << qint64(12);
    QTest::newRow("integral double") << QByteArray(R"({"k":12.0})") << qint64(12);
    // Cut, not rounded: 12.7 gives 12, not 13. The next row tells truncation from rounding down,
    // which would make -12.7 into -13.
    QTest::newRow("fraction truncates") << QByteArray(R"({"k":12.7})") << qint64(12);
    QTest::newRow("negative fraction toward zero") << QByteArray(R"({"k":-12.7})") << qint64(-12);
    // 1e20 lies far above the 64-bit maximum of about 9.22e18. Converting such a double to an
    // integer is undefined in C++, so the range has to be checked first.
    QTest::newRow("beyond 64 bits") << QByteArray(R"({"k":1e20})") << d;
    // As a double this number rounds up to 2^63, which no longer fits, so it comes out right only
    // when read as an integer.
    QTest::newRow("largest") << QByteArray(R"({"k":9223372036854775807})") << qint64(9223372036854775807LL);
    QTest::newRow("true") << QByteArray(R"({"k":true})") << qint64(1);
    QTest::newRow("false") << QByteArray(R"({"k":false})") << qint64(0);
    QTest::newRow("text digits") << QByteArray(R"({"k":"12"})") << qint64(12);
    QTest::newRow("text plus") << QByteArray(R"({"k":"+7"})") << qint64(7);
    QTest::newRow("text minus") << QByteArray(R"({"k":"-3"})") << qint64(-3);
    QTest::newRow("text leading zeros") << QByteArray(R"({"k":"007"})") << qint64(7);
    // Text is held to a stricter rule than numbers: the number 12.7 is cut to 12, but the text
    // "12.5" is refused whole.
    QTest::newRow("text decimal") << QByteArray(R"({"k":"12.5"})") << d;
    QTest::newRow("text exponent") << QByteArray(R"({"k":"1e3"})") << d;
    QTest::newRow("text blank before") << QByteArray(R"({"k":" 12"})") << d;
    QTest::newRow("text blank after") << QByteArray(R"({"k":"12 "})") << d;
    // In the raw literal \n stays a backslash and an n; the JSON parser makes the line break of
    // it. The reader must refuse it even as the last character.
    QTest::newRow("text line break after") << QByteArray(R"({"k":"12\n"})") << d;
    QTest::newRow("text line break before") << QByteArray(R"({"k":"\n12"})") << d;
    QTest::newRow("text lone sign") << QByteArray(R"({"k":"-"})") << d;
    QTest::newRow("text digits then letters") << QByteArray(R"({"k":"12ab"})") << d;
    // One more than the largest qint64, so the conversion overflows and the default is returned.
    QTest::newRow("text too large") << QByteArray(R"({"k":"9223372036854775808"})") << d;
    // Full-width digits count as digits in Unicode, so a check by character class alone would let
    // them in.
    QTest::newRow("text non-ascii digits") << QByteArray(R"({"k":"１２"})") << d;
    QTest::newRow("empty text") << QByteArray(R"({"k":""})") << d;
    QTest::newRow("null") << QByteArray(R"({"k":null})") << d;
    QTest::newRow("list") << QByteArray(R"({"k":[1]})") << d;
    QTest::newRow("missing") << QByteArray(R"({})") << d;
}

void TestJsonRead::readsInteger()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, expected);
    QCOMPARE(dInt(obj(json), QStringLiteral("k"), -99), expected);
}

void TestJsonRead::readsFlag_data()
{
    // Where the value must decide, the fallback is the opposite of the expected result, so a
    // reader that wrongly returned its fallback fails the row.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << QByteArray(R"({"k":true})") << false << true;
    QTest::newRow("false") << QByteArray(R"({"k":false})") << true << false;
    QTest::newRow("one") << QByteArray(R"({"k":1})") << false << true;
    QTest::newRow("zero") << QByteArray(R"({"k":0})") << true << false;
    QTest::newRow("two") << QByteArray(R"({"k":2})") << false << true;
    QTest::newRow("text true") << QByteArray(R"({"k":"true"})") << false << true;
    QTest::newRow("text 1") << QByteArray(R"({"k":"1"})") << false << true;
    // Of the texts tried, "true" and "1" mean true. Any other text here is false even with a
    // fallback of true, and case matters, as "TRUE" shows.
    QTest::newRow("text yes ignores default") << QByteArray(R"({"k":"yes"})") << true << false;
    QTest::newRow("text TRUE") << QByteArray(R"({"k":"TRUE"})") << true << false;
    QTest::newRow("text false") << QByteArray(R"({"k":"false"})") << true << false;
    QTest::newRow("empty text") << QByteArray(R"({"k":""})") << true << false;
    QTest::newRow("null gives default") << QByteArray(R"({"k":null})") << true << true;
    QTest::newRow("missing gives default") << QByteArray(R"({})") << true << true;
    QTest::newRow("object gives default") << QByteArray(R"({"k":{}})") << true << true;
}

void TestJsonRead::readsFlag()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, fallback);
    QFETCH(bool, expected);
    QCOMPARE(dBool(obj(json), QStringLiteral("k"), fallback), expected);
}

void TestJsonRead::readsDouble_data()
{
    // -1.0 is the default that readsDouble passes, so a row expecting -1.0 means the value was
    // refused.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<double>("expected");
    QTest::newRow("fraction") << QByteArray(R"({"k":3.25})") << 3.25;
    QTest::newRow("integer") << QByteArray(R"({"k":7})") << 7.0;
    QTest::newRow("true") << QByteArray(R"({"k":true})") << 1.0;
    QTest::newRow("text") << QByteArray(R"({"k":"3.5"})") << 3.5;
    // The exponent is accepted here, -1.5 times 100 being -150, while the integer reader refuses
    // "1e3".
    QTest::newRow("text signed exponent") << QByteArray(R"({"k":"-1.5e2"})") << -150.0;
    QTest::newRow("text integer") << QByteArray(R"({"k":"12"})") << 12.0;
    QTest::newRow("text letters") << QByteArray(R"({"k":"abc"})") << -1.0;
    QTest::newRow("text with blank") << QByteArray(R"({"k":" 3.5"})") << -1.0;
    QTest::newRow("text line break after") << QByteArray(R"({"k":"3.5\n"})") << -1.0;
    // C's strtod would read this as 16; the reader takes decimal notation alone.
    QTest::newRow("text hex") << QByteArray(R"({"k":"0x10"})") << -1.0;
    QTest::newRow("list") << QByteArray(R"({"k":[1]})") << -1.0;
    QTest::newRow("null") << QByteArray(R"({"k":null})") << -1.0;
    QTest::newRow("missing") << QByteArray(R"({})") << -1.0;
}

void TestJsonRead::readsDouble()
{
    QFETCH(QByteArray, json);
    QFETCH(double, expected);
    QCOMPARE(dDouble(obj(json), QStringLiteral("k"), -1.0), expected);
}

void TestJsonRead::objectAndListReaders()
{
    // Of the six elements in "list" two are objects. dArr keeps those in their order and drops the
    // number, the text, the null and the nested list.
    const QJsonObject o = obj(R"({"list":[{"a":1},2,"x",null,[3],{"b":2}],"o":{"c":3},"l":[{"a":1}]})");
    const QList<QJsonObject> items = dArr(o, QStringLiteral("list"));
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0], obj(R"({"a":1})"));
    QCOMPARE(items[1], obj(R"({"b":2})"));
    // A value of the wrong type and a missing key both give an empty list, so a caller cannot tell
    // them apart.
    QVERIFY(dArr(o, QStringLiteral("o")).isEmpty());
    QVERIFY(dArr(o, QStringLiteral("missing")).isEmpty());

    // dObj returns an optional, so absence differs from an empty object. The object inside the
    // list "l" is not unwrapped.
    QCOMPARE(dObj(o, QStringLiteral("o")).value_or(QJsonObject()), obj(R"({"c":3})"));
    QVERIFY(!dObj(o, QStringLiteral("l")));
    QVERIFY(!dObj(o, QStringLiteral("missing")));
}

void TestJsonRead::buildsAvatarUrl_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("key") << "k7" << "https://api.example.com/static/v3/avatars/k7.png";
    // The suffix is added without looking at the key, so one that already ends in .png gets a
    // second.
    QTest::newRow("key kept as is") << "a/b.png" << "https://api.example.com/static/v3/avatars/a/b.png.png";
    QTest::newRow("url unchanged") << "https://cdn.example.com/x.jpg" << "https://cdn.example.com/x.jpg";
    // Starting with these four letters in another case does not make a key a URL.
    QTest::newRow("Http is a key") << "Http" << "https://api.example.com/static/v3/avatars/Http.png";
}

void TestJsonRead::buildsAvatarUrl()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(avatarFull(key), expected);
}

void TestJsonRead::buildsMediaUrl_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    // With or without a leading slash in the path, exactly one slash follows the host.
    QTest::newRow("leading slash") << "/media/p.jpg" << "https://api.example.com/media/p.jpg";
    QTest::newRow("no leading slash") << "media/p.jpg" << "https://api.example.com/media/p.jpg";
    QTest::newRow("url unchanged") << "http://x.example/p.jpg" << "http://x.example/p.jpg";
}

void TestJsonRead::buildsMediaUrl()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(mediaFull(path), expected);
}

void TestJsonRead::displayTimeCutsByVisibleCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The T becomes a blank and the text ends after 16 characters: 10 for the date, 1 blank, 5 for
    // hours and minutes.
    QTest::newRow("server time") << "2024-05-01T08:09:10.123Z" << "2024-05-01 08:09";
    QTest::newRow("seconds") << "2024-05-01T08:09:10" << "2024-05-01 08:09";
    QTest::newRow("short unchanged") << "昨天 08:09" << "昨天 08:09";
    QTest::newRow("exactly 16") << "2024-05-01 08:09" << "2024-05-01 08:09";
    QTest::newRow("empty") << "" << "";
    // 16 emoji are 32 UTF-16 units; cutting by units would split the 9th.
    QTest::newRow("emoji") << QString(QStringLiteral("😀")).repeated(17) << QString(QStringLiteral("😀")).repeated(16);
}

void TestJsonRead::displayTimeCutsByVisibleCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(displayTime(text), expected);
}

void TestJsonRead::checksServiceAddress_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("accepted");
    // https passes for a remote host, with or without a port; plain http passes for loopback
    // alone.
    QTest::newRow("https host") << "https://api.example.com" << true;
    QTest::newRow("https with port") << "https://api.example.com:8443" << true;
    QTest::newRow("http loopback") << "http://127.0.0.1:8787" << true;
    // The whole 127.x.x.x range is loopback, not just 127.0.0.1.
    QTest::newRow("http loopback range") << "http://127.3.4.5" << true;
    QTest::newRow("http localhost") << "http://localhost:8787" << true;
    QTest::newRow("http ipv6 loopback") << "http://[::1]:8787" << true;
    QTest::newRow("http remote") << "http://api.example.com" << false;
    // A remote name that merely begins like a loopback address; comparing prefixes would accept
    // it.
    QTest::newRow("http lookalike") << "http://127.0.0.1.example.com" << false;
    // Paths are joined with their own leading slash, so a host ending in one would double it.
    QTest::newRow("trailing slash") << "https://api.example.com/" << false;
    QTest::newRow("path") << "https://api.example.com/v1" << false;
    QTest::newRow("query") << "https://api.example.com?x=1" << false;
    QTest::newRow("user info") << "https://u:p@api.example.com" << false;
    QTest::newRow("other scheme") << "ftp://api.example.com" << false;
    QTest::newRow("no scheme") << "api.example.com" << false;
    QTest::newRow("empty") << "" << false;
}

void TestJsonRead::checksServiceAddress()
{
    QFETCH(QString, host);
    QFETCH(bool, accepted);
    // checkHost answers with the reason for refusal, so an empty text means the address is
    // accepted.
    const QString reason = API::checkHost(host);
    QCOMPARE(reason.isEmpty(), accepted);
}

QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_jsonread.moc"
