/*
 * Feeds JSON answers to the converters that build the records and checks what comes out: the
 * values read, the defaults, and the rows dropped for want of a readable id or sender. Later tests
 * take the finished records further, through equality and hashing, through their meta-objects, and
 * through expressions run in a QML engine. The helpers carry the tables: one supplies ids a
 * fixture leaves out, one unwraps the optional a converter returns, and one reads a property by
 * name. The avatar and media URLs depend on the host set before the first test.
 */
#include "API.h"
#include "JsonFixture.h"
#include "ChatThread.h"
#include "CheckinDay.h"
#include "Comment.h"
#include "DiscoverCard.h"
#include "MatchItem.h"
#include "MatchPrefs.h"
#include "Msg.h"
#include "Notice.h"
#include "Post.h"
#include "Profile.h"
#include "SceneItem.h"
#include "TodayTheme.h"

#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QtTest>

namespace {

// Used both to set the host and to build the expected URLs, so the two cannot drift apart.
const QString kHost = QStringLiteral("https://api.example.com");

// Reads a property by name through the static meta-object, so a table can name the field as text.
// A name the record does not have gives an invalid QVariant, which convertersReadTheirKeys reports
// as a failure.
template<typename Record>
QVariant field(const Record &record, const QByteArray &name)
{
    const QMetaObject &mo = Record::staticMetaObject;
    const int index = mo.indexOfProperty(name.constData());
    return index < 0 ? QVariant() : mo.property(index).readOnGadget(&record);
}

// The row a converter read; a failure when it dropped the row.
template<typename Record>
Record kept(const std::optional<Record> &row)
{
    // qFail records the failure but does not leave the caller. A default record is returned, so
    // the code after it still has something to read.
    if (!row)
        QTest::qFail("the converter dropped the row", __FILE__, __LINE__);
    return row.value_or(Record());
}

// json with an id (and a sender) where it names none, for checks of other fields.
QJsonObject withIds(const QByteArray &json)
{
    QJsonObject o = QJsonDocument::fromJson(json).object();
    // Asks whether the key is there, not whether its value is good, so a fixture that names a bad
    // id keeps it.
    if (!o.contains(QStringLiteral("id")))
        o.insert(QStringLiteral("id"), 1);
    // Sender 2 differs from the user id 1 that convertedField passes to toMsg, so such a message
    // belongs to the other side.
    if (!o.contains(QStringLiteral("sender_id")))
        o.insert(QStringLiteral("sender_id"), 2);
    return o;
}

// One field of the record that the named converter makes of json.
QVariant convertedField(const QString &converter, const QByteArray &json, const QByteArray &name)
{
    const QJsonObject o = withIds(json);
    if (converter == QLatin1String("match"))
        return field(kept(toMatchItem(o)), name);
    // toScene and toToday return a plain record and cannot drop their input, so they need no
    // unwrapping.
    if (converter == QLatin1String("scene"))
        return field(toScene(o), name);
    if (converter == QLatin1String("today"))
        return field(toToday(o), name);
    if (converter == QLatin1String("notice"))
        return field(kept(toNotice(o)), name);
    if (converter == QLatin1String("msg"))
        return field(kept(toMsg(o, 1)), name);
    if (converter == QLatin1String("post"))
        return field(kept(toPost(o)), name);
    // A misspelt converter name in the table ends here, and the invalid value fails the row.
    return QVariant();
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { API::setHost(kHost); }

    void profileReadsEveryKey();
    void emptyAnswersGiveEmptyRecords();
    void convertersReadTheirKeys_data();
    void convertersReadTheirKeys();
    void commentFallbacks_data();
    void commentFallbacks();
    void postMediaRule();
    void postFields_data();
    void postFields();
    void threadAndNoticeShowDisplayTime();
    void messageOwnership_data();
    void messageOwnership();
    void todayThemeDefaultsAndLists();
    void discoverAndLikerCards_data();
    void discoverAndLikerCards();
    void preferences_data();
    void preferences();
    void checkinDayStates_data();
    void checkinDayStates();
    void equalityCoversEveryField();
    void recordsReadableThroughMetaObject();
    void qmlReadsNestedFields_data();
    void qmlReadsNestedFields();
};

void TestRecords::profileReadsEveryKey()
{
    // The types are mixed on purpose: id and points come as text, phone as a number, age as a
    // fraction, verified as "1" and liked as 1. Each has to arrive in the type of its field; the
    // age of 27.9 becomes 27.
    const Profile p = toProfile(obj(R"({"id":"42","nickname":"小雨","gender":"f","city":"杭州","bio":"hi",
        "avatar":"a1","age":27.9,"active":"刚刚","verified":"1","phone":15967283941,"points":"300",
        "checked_in_today":true,"checkin_streak":3,"liked":1,"seek_gender":"m"})"));
    QCOMPARE(p.id, 42);
    QCOMPARE(p.nickname, QStringLiteral("小雨"));
    QCOMPARE(p.gender, QStringLiteral("f"));
    QCOMPARE(p.city, QStringLiteral("杭州"));
    QCOMPARE(p.bio, QStringLiteral("hi"));
    QCOMPARE(p.avatar, QStringLiteral("a1"));
    QCOMPARE(p.age, 27);
    QCOMPARE(p.active, QStringLiteral("刚刚"));
    QVERIFY(p.verified);
    QCOMPARE(p.phone, QStringLiteral("15967283941"));
    QCOMPARE(p.points, 300);
    QVERIFY(p.checkedInToday);
    QCOMPARE(p.streak, 3);
    QVERIFY(p.liked);
    QCOMPARE(p.seekGender, QStringLiteral("m"));
    // The record stores the bare key "a1"; the URL is built from it when asked for.
    QCOMPARE(p.avatarURL(), kHost + "/static/v3/avatars/a1.png");

    // A full URL in the avatar field is passed through, and an empty avatar gives an empty URL
    // rather than one pointing at a nameless picture.
    Profile withUrl;
    withUrl.avatar = QStringLiteral("https://cdn.example.com/a.png");
    QCOMPARE(withUrl.avatarURL(), withUrl.avatar);
    QCOMPARE(Profile().avatarURL(), QString());
}

void TestRecords::emptyAnswersGiveEmptyRecords()
{
    const QJsonObject empty;
    // These three converters have no row to drop: an empty object gives a record equal to a
    // default one.
    QCOMPARE(toProfile(empty), Profile());
    QCOMPARE(toScene(empty), SceneItem());
    QCOMPARE(toCheckinDay(empty), CheckinDay());
    // Rows without an id are not read at all.
    QVERIFY(!toComment(empty));
    QVERIFY(!toPost(empty));
    QVERIFY(!toNotice(empty));
    QVERIFY(!toMatchItem(empty));
    QVERIFY(!toMsg(empty, 5));
    QVERIFY(!toThread(empty));

    // With only an id, the other fields take their defaults.
    const QJsonObject onlyId{{QStringLiteral("id"), 1}};
    // The comparison is with a whole record, so a converter that fills any compared field with
    // something other than its default is caught.
    Comment comment;
    comment.id = 1;
    QCOMPARE(kept(toComment(onlyId)), comment);
    Post post;
    post.id = 1;
    QCOMPARE(kept(toPost(onlyId)), post);
    Notice notice;
    notice.id = 1;
    QCOMPARE(kept(toNotice(onlyId)), notice);
    MatchItem match;
    match.id = 1;
    QCOMPARE(kept(toMatchItem(onlyId)), match);

    // A thread without a user is kept, with a placeholder name and user id 0. That differs from a
    // user object whose id cannot be read, which takes the thread with it.
    const ChatThread t = kept(toThread(onlyId));
    QCOMPARE(t.user.nickname, QStringLiteral("陌生人"));
    QCOMPARE(t.user.id, 0);
    // Beyond the id and the placeholder name, nothing may differ from a default thread.
    ChatThread expected;
    expected.id = 1;
    expected.user.nickname = QStringLiteral("陌生人");
    QCOMPARE(t, expected);

    // Wrongly typed keys degrade to the same defaults.
    QCOMPARE(kept(toPost(obj(R"({"id":1,"media":"x","gifts":[1],"author":"x","comments":{"a":1}})"))), post);
    // A user given as text counts as no user, so the placeholder appears here too.
    QCOMPARE(kept(toThread(obj(R"({"id":1,"user":"x"})"))).user.nickname, QStringLiteral("陌生人"));
}

void TestRecords::convertersReadTheirKeys_data()
{
    QTest::addColumn<QString>("converter");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QVariant>("expected");

    // One fixture serves the nine rows below. Its score is text, its liked is the text "true" and
    // its verified is 1, so the rows also test conversion.
    const QByteArray match = R"({"id":"11","nickname":"阿梅","avatar":"m1","age":29,"city":"苏州","score":"93","label":"良缘","liked":"true","verified":1})";
    // The record holds the id as a number, but the property read by name hands it out as text.
    QTest::newRow("match id as text") << "match" << match << QByteArray("id") << QVariant(QStringLiteral("11"));
    QTest::newRow("match nickname") << "match" << match << QByteArray("nickname") << QVariant(QStringLiteral("阿梅"));
    QTest::newRow("match age") << "match" << match << QByteArray("age") << QVariant(qint64(29));
    QTest::newRow("match city") << "match" << match << QByteArray("city") << QVariant(QStringLiteral("苏州"));
    QTest::newRow("match score") << "match" << match << QByteArray("score") << QVariant(qint64(93));
    QTest::newRow("match label") << "match" << match << QByteArray("label") << QVariant(QStringLiteral("良缘"));
    QTest::newRow("match liked") << "match" << match << QByteArray("liked") << QVariant(true);
    QTest::newRow("match verified") << "match" << match << QByteArray("verified") << QVariant(true);
    QTest::newRow("match avatar url") << "match" << match << QByteArray("avatarURL") << QVariant(kHost + "/static/v3/avatars/m1.png");
    // A numeric key becomes the text "7".
    QTest::newRow("scene key") << "scene" << QByteArray(R"({"key":7,"name":"旅行"})") << QByteArray("key") << QVariant(QStringLiteral("7"));
    QTest::newRow("scene name") << "scene" << QByteArray(R"({"key":7,"name":"旅行"})") << QByteArray("name") << QVariant(QStringLiteral("旅行"));

    // The name and accent at the top level are decoys. Both are read from inside "theme", so the
    // name stays empty and the accent falls back to its default.
    const QByteArray today = R"({"date":"2024-05-01","tone":"木","title":"宜出行","note":"慢慢来","name":"x","accent":"#000000"})";
    QTest::newRow("today date") << "today" << today << QByteArray("date") << QVariant(QStringLiteral("2024-05-01"));
    QTest::newRow("today tone") << "today" << today << QByteArray("tone") << QVariant(QStringLiteral("木"));
    QTest::newRow("today title") << "today" << today << QByteArray("title") << QVariant(QStringLiteral("宜出行"));
    QTest::newRow("today note") << "today" << today << QByteArray("note") << QVariant(QStringLiteral("慢慢来"));
    QTest::newRow("today name only inside theme") << "today" << today << QByteArray("name") << QVariant(QString());
    QTest::newRow("today accent only inside theme") << "today" << today << QByteArray("accent") << QVariant(QStringLiteral("#A9694A"));
    // The default colour stands in for a missing accent, not for one that is present and empty.
    QTest::newRow("today empty accent kept") << "today" << QByteArray(R"({"theme":{"accent":""}})") << QByteArray("accent") << QVariant(QString());

    QTest::newRow("notice body") << "notice" << QByteArray(R"({"body":"B","title":"T"})") << QByteArray("body") << QVariant(QStringLiteral("B"));
    // The flag reader takes "yes" as false.
    QTest::newRow("notice read as text") << "notice" << QByteArray(R"({"read":"yes"})") << QByteArray("read") << QVariant(false);
    QTest::newRow("msg body") << "msg" << QByteArray(R"({"body":"在吗","text":"x"})") << QByteArray("body") << QVariant(QStringLiteral("在吗"));
    QTest::newRow("msg id as text") << "msg" << QByteArray(R"({"id":"8"})") << QByteArray("id") << QVariant(QStringLiteral("8"));
    // 2^53 + 1 has no exact double, so this row fails if the id passes through one on its way.
    QTest::newRow("msg id past 2^53") << "msg" << QByteArray(R"({"id":9007199254740993})") << QByteArray("id")
                                      << QVariant(QStringLiteral("9007199254740993"));
    // The largest qint64, sent as text, has to survive the trip from text to number and back to
    // text.
    QTest::newRow("match id given as text") << "match" << QByteArray(R"({"id":"9223372036854775807"})") << QByteArray("id")
                                            << QVariant(QStringLiteral("9223372036854775807"));
    QTest::newRow("msg time without T unchanged") << "msg" << QByteArray(R"({"created_at":"昨天 08:09"})") << QByteArray("whenText") << QVariant(QStringLiteral("昨天 08:09"));

    // The text is empty although a body is there. A post keeps the empty text, whereas a comment
    // turns to its body.
    const QByteArray post = R"({"id":3,"text":"","body":"b","scene":"旅行","likes":"4","liked":true,"comment_count":2})";
    QTest::newRow("post text has no fallback") << "post" << post << QByteArray("text") << QVariant(QString());
    QTest::newRow("post scene") << "post" << post << QByteArray("scene") << QVariant(QStringLiteral("旅行"));
    QTest::newRow("post likes") << "post" << post << QByteArray("likes") << QVariant(qint64(4));
    QTest::newRow("post liked") << "post" << post << QByteArray("liked") << QVariant(true);
    QTest::newRow("post comment count") << "post" << post << QByteArray("commentCount") << QVariant(qint64(2));
    // With gifts not being an object the count is 0; the count beside it is not consulted.
    QTest::newRow("post gifts not an object") << "post" << QByteArray(R"({"gifts":5,"count":5})") << QByteArray("giftCount") << QVariant(qint64(0));
}

void TestRecords::convertersReadTheirKeys()
{
    QFETCH(QString, converter);
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, field);
    QFETCH(QVariant, expected);
    const QVariant got = convertedField(converter, json, field);
    // Checked before the comparison so that a wrong converter or property name is reported with
    // the field's name.
    QVERIFY2(got.isValid(), field.constData());
    QCOMPARE(got, expected);
}

void TestRecords::commentFallbacks_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("authorName");
    QTest::addColumn<QString>("authorAvatar");
    // When both members of a pair are present, text beats body and when beats created_at.
    QTest::newRow("text and when") << QByteArray(R"({"text":"t","body":"b","when":"刚刚","created_at":"2024"})")
                                   << "t" << "刚刚" << "" << "";
    // An empty text counts as missing for a comment. The created_at that stands in for when is
    // kept in full, unlike in a thread or notice, where it is cut to the minute.
    QTest::newRow("body and created_at kept whole") << QByteArray(R"({"text":"","body":"b","created_at":"2024-05-01T08:09:10"})")
                                   << "b" << "2024-05-01T08:09:10" << "" << "";
    // An author object beats author_name. The avatar stays the raw key "k"; no URL is made of it
    // here.
    QTest::newRow("author object") << QByteArray(R"({"author":{"nickname":"A","avatar":"k"},"author_name":"X"})")
                                   << "" << "" << "A" << "k";
    // An author that is not an object is passed over for the user object.
    QTest::newRow("user object when author is not one") << QByteArray(R"({"author":"x","user":{"nickname":"U","avatar":"http://a/b"}})")
                                   << "" << "" << "U" << "http://a/b";
    // The last resort for the name; it brings no avatar.
    QTest::newRow("author_name without object") << QByteArray(R"({"author_name":"X"})")
                                   << "" << "" << "X" << "";
}

void TestRecords::commentFallbacks()
{
    QFETCH(QByteArray, json);
    const Comment c = kept(toComment(withIds(json)));
    // QTEST compares with the column of that name in the current row, so the names here must match
    // those added in the data method.
    QTEST(c.text, "text");
    QTEST(c.whenText, "when");
    QTEST(c.authorName, "authorName");
    QTEST(c.authorAvatar, "authorAvatar");
}

void TestRecords::postMediaRule()
{
    // Texts and objects can name a picture; the number, the null and the nested list are dropped.
    // In an object a filled url beats path, and path serves when there is no url. Of the empty
    // text and the object with two empty members, just one leaves an entry, so ten elements give
    // six.
    const Post p = kept(toPost(obj(R"({"id":1,"media":["media/a.jpg","",{"url":"","path":""},{"path":"/m/b.jpg"},7,null,
        {"url":"https://cdn/c.jpg","path":"/ignored"},{"url":"d.jpg"},"http://x/e.jpg",[1]]})")));
    // The empty entry has no host in front of it, and relative paths get the host with a single
    // slash whether or not they begin with one.
    const QStringList expected{kHost + "/media/a.jpg", QString(), kHost + "/m/b.jpg", "https://cdn/c.jpg",
                               kHost + "/d.jpg", "http://x/e.jpg"};
    QCOMPARE(p.media, expected);
}

void TestRecords::postFields_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("canComment");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("when");
    QTest::addColumn<qint64>("gifts");
    QTest::addColumn<qint64>("compatScore");
    QTest::addColumn<QString>("compatLabel");
    // Without any keys commenting is allowed and the scope is "mutual".
    QTest::newRow("defaults") << QByteArray("{}") << true << "mutual" << "" << qint64(0) << qint64(0) << "";
    QTest::newRow("can_comment as text false") << QByteArray(R"({"can_comment":"false"})") << false << "mutual" << "" << qint64(0) << qint64(0) << "";
    // The default scope is for a missing key; an empty scope that was sent stays empty.
    QTest::newRow("empty scope stays empty") << QByteArray(R"({"comment_scope":""})") << true << "" << "" << qint64(0) << qint64(0) << "";
    // A post shows the date alone, the first 10 characters, while threads and notices keep hours
    // and minutes.
    QTest::newRow("created_at cut to date") << QByteArray(R"({"created_at":"2024-05-01T08:09:10"})") << true << "mutual" << "2024-05-01" << qint64(0) << qint64(0) << "";
    // A given when wins over created_at and is left whole, even with a T in it.
    QTest::newRow("when unchanged") << QByteArray(R"({"when":"3分钟前T","created_at":"2024-05-01"})") << true << "mutual" << "3分钟前T" << qint64(0) << qint64(0) << "";
    QTest::newRow("gifts count") << QByteArray(R"({"gifts":{"count":"5"}})") << true << "mutual" << "" << qint64(5) << qint64(0) << "";
    // The author needs its id: an author object without a readable one would drop the whole post.
    QTest::newRow("compat inside author") << QByteArray(R"({"author":{"id":3,"compat":{"score":88,"label":"天作之合"}}})") << true << "mutual" << "" << qint64(0) << qint64(88) << "天作之合";
    // A compat next to the author is not looked at, unlike on a discover card, where that place
    // comes first.
    QTest::newRow("compat beside author ignored") << QByteArray(R"({"author":{"id":3},"compat":{"score":88}})") << true << "mutual" << "" << qint64(0) << qint64(0) << "";
}

void TestRecords::postFields()
{
    QFETCH(QByteArray, json);
    const Post p = kept(toPost(withIds(json)));
    QTEST(p.canComment, "canComment");
    QTEST(p.commentScope, "scope");
    QTEST(p.whenText, "when");
    QTEST(p.giftCount, "gifts");
    QTEST(p.compatScore, "compatScore");
    QTEST(p.compatLabel, "compatLabel");
}

void TestRecords::threadAndNoticeShowDisplayTime()
{
    // The seconds, the fraction and the Z fall away when the time is cut to 16 characters, and the
    // unread count is read from text.
    const ChatThread t = kept(toThread(obj(R"({"id":9,"user":{"id":4,"nickname":"阿梅"},"preview":"在吗","last_at":"2024-05-01T08:09:10.123Z","unread":"2"})")));
    QCOMPARE(t.id, 9);
    QCOMPARE(t.user.nickname, QStringLiteral("阿梅"));
    QCOMPARE(t.lastAt, QStringLiteral("2024-05-01 08:09"));
    QCOMPARE(t.unread, 2);
    const Notice n = kept(toNotice(obj(R"({"id":1,"title":"T","body":"B","campaign_id":"8","created_at":"2024-05-01T08:09:10","read":true})")));
    QCOMPARE(n.whenText, QStringLiteral("2024-05-01 08:09"));
    QCOMPARE(n.campaignId, 8);
    QVERIFY(n.read);
}

void TestRecords::messageOwnership_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("myUid");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("mine");
    QTest::addColumn<QString>("kind");
    QTest::newRow("own") << QByteArray(R"({"id":1,"sender_id":5,"kind":"image"})") << qint64(5) << true << true << "image";
    // A message without a kind is of kind "text"; the next row shows the same for an empty kind.
    QTest::newRow("peer") << QByteArray(R"({"id":1,"sender_id":6})") << qint64(5) << true << false << "text";
    // Sender ids are compared as numbers, so "5" belongs to user 5.
    QTest::newRow("sender as text") << QByteArray(R"({"id":1,"sender_id":"5","kind":""})") << qint64(5) << true << true << "text";
    // Whose words they are is not known: not shown, never put under a name.
    QTest::newRow("missing sender") << QByteArray(R"({"id":1,"kind":""})") << qint64(5) << false << false << "";
    // Were null read as 0, it would equal the user id 0 and the message would pass as one's own.
    QTest::newRow("null sender") << QByteArray(R"({"id":1,"sender_id":null})") << qint64(0) << false << false << "";
    // The same trap with -1: a reader's fallback value must not be able to match the user id.
    QTest::newRow("missing sender, uid -1") << QByteArray(R"({"id":1})") << qint64(-1) << false << false << "";
    // Neither -1 nor 0 is a usable sender, even when the user id passed in is the same number.
    QTest::newRow("sender -1, uid -1") << QByteArray(R"({"id":1,"sender_id":-1})") << qint64(-1) << false << false << "";
    QTest::newRow("sender 0, uid 0") << QByteArray(R"({"id":1,"sender_id":0})") << qint64(0) << false << false << "";
}

void TestRecords::messageOwnership()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, myUid);
    const std::optional<Msg> m = toMsg(obj(json.constData()), myUid);
    QTEST(m.has_value(), "shown");
    // For a dropped message the mine and kind columns hold mere fillers, so the row ends here.
    if (!m)
        return;
    QTEST(m->mine, "mine");
    QTEST(m->kind, "kind");
}

void TestRecords::todayThemeDefaultsAndLists()
{
    // A theme that is text and a lucky colour that is a list are treated like missing ones, and
    // each colour takes its own default.
    const TodayTheme bare = toToday(obj(R"({"theme":"x","lucky_color":[1]})"));
    QCOMPARE(bare.accent, QStringLiteral("#A9694A"));
    QCOMPARE(bare.soft, QStringLiteral("#F3EAE4"));
    QCOMPARE(bare.luckyHex, QStringLiteral("#212121"));
    QVERIFY(bare.name.isEmpty());

    // The theme names no soft colour, so that one alone falls back while name and accent are
    // taken. Defaults apply field by field, not to the theme as a whole.
    const TodayTheme t = toToday(obj(R"({"date":"2024-05-01","tone":"木","theme":{"name":"春","accent":"#111111"},
        "life_tips":["a",1,"b",null],"outfit":"x","lucky_color":{"name":"青","hex":"#00AA00"},
        "directions":[{"name":"东","action":"出行"},"x",{"name":"西"}]})"));
    QCOMPARE(t.name, QStringLiteral("春"));
    QCOMPARE(t.accent, QStringLiteral("#111111"));
    QCOMPARE(t.soft, QStringLiteral("#F3EAE4"));
    // Elements that are not text are skipped: four tips in, two out.
    QCOMPARE(t.tips, QStringList({"a", "b"}));
    // A single text where a list belongs is not wrapped into a list of one.
    QVERIFY(t.outfit.isEmpty());
    QCOMPARE(t.luckyName, QStringLiteral("青"));
    QCOMPARE(t.luckyHex, QStringLiteral("#00AA00"));
    // The "x" is no object and is dropped; the direction without an action is kept with an empty
    // one.
    QCOMPARE(t.directions.size(), 2);
    QCOMPARE(t.directions[0], qMakePair(QStringLiteral("东"), QStringLiteral("出行")));
    QCOMPARE(t.directions[1], qMakePair(QStringLiteral("西"), QString()));
    // The pairs are also offered as a list of maps keyed by member name.
    QCOMPARE(t.directionList().at(0).toMap().value(QStringLiteral("action")).toString(), QStringLiteral("出行"));
}

void TestRecords::discoverAndLikerCards_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("liker");
    QTest::addColumn<bool>("made");
    QTest::addColumn<qint64>("userId");
    QTest::addColumn<qint64>("score");
    QTest::addColumn<QString>("label");
    // A deck card needs its user object; an id at the top level does not replace it. The columns
    // after "made" are fillers here.
    QTest::newRow("deck: no user") << QByteArray(R"({"id":3,"compat":{"score":9}})") << false << false << qint64(0) << qint64(0) << "";
    // Both places carry a score: the one beside the user, 90, beats the 1 inside it.
    QTest::newRow("deck: compat beside user") << QByteArray(R"({"user":{"id":3,"compat":{"score":1}},"compat":{"score":90,"label":"好"}})") << false << true << qint64(3) << qint64(90) << "好";
    // The compat inside the user is used when there is none beside it.
    QTest::newRow("deck: compat inside user") << QByteArray(R"({"user":{"id":3,"compat":{"score":71,"label":"中"}}})") << false << true << qint64(3) << qint64(71) << "中";
    QTest::newRow("deck: no compat") << QByteArray(R"({"user":{"id":3}})") << false << true << qint64(3) << qint64(0) << "";
    // For a liker the object itself is the user. The compat object beats the plain compatibility
    // number, so 60 is shown and not 87.
    QTest::newRow("liker: compat") << QByteArray(R"({"id":4,"compat":{"score":60,"label":"可"},"compatibility":87})") << true << true << qint64(4) << qint64(60) << "可";
    // A bare compatibility supplies the score and leaves the label empty.
    QTest::newRow("liker: compatibility") << QByteArray(R"({"id":4,"compatibility":87})") << true << true << qint64(4) << qint64(87) << "";
}

void TestRecords::discoverAndLikerCards()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, liker);
    QFETCH(bool, made);
    const QJsonObject o = obj(json.constData());
    const std::optional<DiscoverCard> card = liker ? toLiker(o) : toDiscover(o);
    QCOMPARE(card.has_value(), made);
    if (!card)
        return;
    QTEST(card->user.id, "userId");
    QTEST(card->score, "score");
    QTEST(card->label, "label");
    // Without a compat object there is no source for a summary, so none may be made up from the
    // score.
    if (liker && !o.contains(QStringLiteral("compat")))
        QVERIFY(card->summary.isEmpty());
}

void TestRecords::preferences_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("ageMin");
    QTest::addColumn<qint64>("ageMax");
    QTest::addColumn<bool>("cityPriority");
    // 0 counts as not set, giving the range 22 to 38.
    QTest::newRow("zeros give defaults") << QByteArray(R"({"age_min":0,"age_max":0})") << qint64(22) << qint64(38) << true;
    // Values inside a user object win over those at the top level: 25 is used, not 30.
    QTest::newRow("from user object") << QByteArray(R"({"age_min":30,"user":{"age_min":25}})") << qint64(25) << qint64(38) << true;
    // A minimum above the maximum is neither swapped nor replaced, so users of the record have to
    // expect it.
    QTest::newRow("inverted kept") << QByteArray(R"({"age_min":40,"age_max":30,"city_priority":false})") << qint64(40) << qint64(30) << false;
    QTest::newRow("texts") << QByteArray(R"({"age_min":"24","age_max":"35","city_priority":"0"})") << qint64(24) << qint64(35) << false;
}

void TestRecords::preferences()
{
    QFETCH(QByteArray, json);
    const MatchPrefs p = toPrefs(obj(json.constData()));
    QTEST(p.ageMin, "ageMin");
    QTEST(p.ageMax, "ageMax");
    QTEST(p.cityPriority, "cityPriority");
    // No row names this preference, so its default of true must hold throughout.
    QVERIFY(p.useBazi);
}

void TestRecords::checkinDayStates_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("today");
    // The one state here that counts both as today and as done; "today" alone means not yet
    // checked in.
    QTest::newRow("checked_today") << "checked_today" << true << true;
    QTest::newRow("done") << "done" << true << false;
    QTest::newRow("filled") << "filled" << true << false;
    QTest::newRow("today") << "today" << false << true;
    // States are matched exactly, and one that is not recognised is neither done nor today.
    QTest::newRow("case-sensitive") << "Done" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestRecords::checkinDayStates()
{
    QFETCH(QString, state);
    const CheckinDay d = toCheckinDay(QJsonObject{{"label", "周三"}, {"date", "2024-05-01"}, {"state", state}});
    QTEST(d.done(), "done");
    QTEST(d.isToday(), "today");
    // The id joins date and label with a bar.
    QCOMPARE(d.id(), QStringLiteral("2024-05-01|周三"));
}

void TestRecords::equalityCoversEveryField()
{
    const Post base = kept(toPost(obj(R"({"id":1,"author":{"id":2,"nickname":"A"},"comments":[{"id":3,"text":"x"}],"media":["a"]})")));
    Post same = base;
    QCOMPARE(same, base);
    // Equal records must have equal hashes, or lookups in a QHash or QSet would miss them.
    QCOMPARE(qHash(same), qHash(base));

    // Each copy below differs from the base in one spot, so each check points at one part of the
    // comparison. Writing to a copy detaches its list and leaves the base as it was.
    Post nestedComment = base;
    nestedComment.comments[0].text = QStringLiteral("y");
    QVERIFY(nestedComment != base);
    Post nestedAuthor = base;
    // The fixture gives no seek_gender, so setting it makes a difference deep inside the author.
    nestedAuthor.author->seekGender = QStringLiteral("f");
    QVERIFY(nestedAuthor != base);
    // A post without an author must differ from one that has an author.
    Post noAuthor = base;
    noAuthor.author.reset();
    QVERIFY(noAuthor != base);

    Profile a;
    a.id = 1;
    Profile b = a;
    b.liked = true;   // same identity, different value
    QVERIFY(a != b);
    QCOMPARE(DiscoverCard(a, 1, "l", "s"), DiscoverCard(a, 1, "l", "s"));
    // The cards differ in the last argument alone, so the comparison has to reach that far.
    QVERIFY(DiscoverCard(a, 1, "l", "s") != DiscoverCard(a, 1, "l", "t"));
}

void TestRecords::recordsReadableThroughMetaObject()
{
    // QML reads the records through their meta-objects; the names must be there.
    const Post p = kept(toPost(obj(R"({"id":1,"author":{"id":2,"nickname":"A","avatar":"k"},"comments":[{"id":3,"text":"c"}]})")));
    const QMetaObject &mo = Post::staticMetaObject;
    QVERIFY(mo.property(mo.indexOfProperty("hasAuthor")).readOnGadget(&p).toBool());
    // Post holds its author in an optional, but the property delivers a plain Profile; hasAuthor
    // tells whether there is one.
    const QVariant author = mo.property(mo.indexOfProperty("author")).readOnGadget(&p);
    QCOMPARE(author.value<Profile>().avatarURL(), kHost + "/static/v3/avatars/k.png");
    // The property hands out the comments as a list of variants, each holding a whole Comment that
    // can be taken out again.
    const QVariantList comments = mo.property(mo.indexOfProperty("comments")).readOnGadget(&p).toList();
    QCOMPARE(comments.size(), 1);
    QCOMPARE(comments[0].value<Comment>().text, QStringLiteral("c"));
    const QMetaObject &pm = Profile::staticMetaObject;
    // indexOfProperty gives -1 for an unknown name, so 0 is already a hit.
    QVERIFY(pm.indexOfProperty("seekGender") >= 0);
    QVERIFY(pm.indexOfProperty("avatarURL") >= 0);
}

void TestRecords::qmlReadsNestedFields_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("author nickname") << "post.author.nickname" << QVariant(QStringLiteral("阿梅"));
    QTest::newRow("author avatar url") << "post.author.avatarURL" << QVariant(kHost + "/static/v3/avatars/k.png");
    QTest::newRow("comment text") << "post.comments[0].text" << QVariant(QStringLiteral("好看"));
    QTest::newRow("media count") << "post.media.length" << QVariant(2);
    // The thread in the context has an id and no user, so QML sees the placeholder name.
    QTest::newRow("thread peer") << "thread.user.nickname" << QVariant(QStringLiteral("陌生人"));
    QTest::newRow("today direction") << "today.directions[0].action" << QVariant(QStringLiteral("出行"));
    QTest::newRow("checkin computed") << "day.isToday && day.done" << QVariant(true);
    // Ids reach QML whole, as text: a JS number would make ...993 into ...992.
    QTest::newRow("post id") << "post.id" << QVariant(QStringLiteral("9007199254740993"));
    // The largest qint64; as a JS number it would round to 2^63.
    QTest::newRow("comment id") << "post.comments[0].id" << QVariant(QStringLiteral("9223372036854775807"));
    QTest::newRow("author id") << "post.author.id" << QVariant(QStringLiteral("9007199254740995"));
    QTest::newRow("thread id") << "thread.id" << QVariant(QStringLiteral("9007199254740997"));
}

void TestRecords::qmlReadsNestedFields()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    QQmlEngine engine;
    QQmlContext *ctx = engine.rootContext();
    // The records enter the root context as values, under the names the table's expressions use.
    ctx->setContextProperty(QStringLiteral("post"), QVariant::fromValue(kept(toPost(obj(
        R"({"id":9007199254740993,"author":{"id":9007199254740995,"nickname":"阿梅","avatar":"k"},)"
        R"("comments":[{"id":9223372036854775807,"text":"好看"}],"media":["a","b"]})")))));
    ctx->setContextProperty(QStringLiteral("thread"), QVariant::fromValue(kept(toThread(obj(R"({"id":9007199254740997})")))));
    ctx->setContextProperty(QStringLiteral("today"), QVariant::fromValue(toToday(obj(
        R"({"directions":[{"name":"东","action":"出行"}]})"))));
    ctx->setContextProperty(QStringLiteral("day"), QVariant::fromValue(toCheckinDay(obj(R"({"state":"checked_today"})"))));
    QQmlExpression expr(ctx, nullptr, expression);
    bool undefined = false;
    const QVariant value = expr.evaluate(&undefined);
    // Checked first, so a mistyped expression shows the engine's own error rather than a mere
    // mismatch.
    QVERIFY2(!expr.hasError(), qPrintable(expr.error().toString()));
    // Compared as text, because a number out of QML may arrive in another numeric type than the
    // one in the table.
    QCOMPARE(value.toString(), expected.toString());
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
