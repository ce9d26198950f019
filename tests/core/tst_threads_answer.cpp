/*
 * Checks that ThreadsAnswer::takeRows reads a list of conversations with the same result as the
 * element by element converter, and that equal texts end up in one string buffer. The expected
 * rows come from the converter run on the same JSON. It has to run first, because takeRows empties
 * the object it is given. The sharing tests look within one answer and between an answer and the
 * earlier list passed as second argument.
 */
#include "ChatThread.h"
#include "JsonRead.h"
#include "ThreadsAnswer.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// JSON that does not parse, or whose root is not an object, gives an empty object and no error.
QJsonObject obj(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The rows as the converter reads them element by element.
QList<ChatThread> converted(const QJsonObject &answer)
{
    return dRows(answer, QStringLiteral("threads"), toThread).items;
}

// constData does not detach, so equal pointers mean one implicitly shared buffer. Empty strings
// are refused because they can point at common static data without sharing a text.
bool sameBuffer(const QString &a, const QString &b)
{
    return !a.isEmpty() && a.constData() == b.constData();
}

} // namespace

class TestThreadsAnswer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryFieldAsTheConverter_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // The rows differ in form on purpose: unread is a text in one and a number in the other,
        // and last_at comes with and without milliseconds.
        QTest::newRow("full rows") << QByteArray(R"({"threads":[)"
            R"({"id":9,"user":{"id":4,"nickname":"阿梅","gender":"f","city":"杭州","bio":"爱看展","avatar":"a_1",)"
             R"("age":24,"active":"刚刚","verified":true,"phone":"138","points":3,"checked_in_today":true,)"
             R"("checkin_streak":2,"liked":true,"seek_gender":"m"},)"
             R"("preview":"在吗","last_at":"2024-05-01T08:09:10.123Z","unread":"2"},)"
            R"({"id":10,"user":{"id":5,"nickname":"Bo","gender":"f","city":"杭州","avatar":"https://x.example/b.png"},)"
             R"("preview":"[图片]","last_at":"2024-05-01T07:00:00Z","unread":0}]})");
        // Missing, null and wrongly typed values. Whatever the converter makes of them is the
        // rule, so no results are spelled out.
        QTest::newRow("fallbacks and empty texts") << QByteArray(R"({"threads":[)"
            R"({"id":1,"user":"x"},{"id":2},{"id":3,"user":{"id":101,"nickname":"","avatar":null},"preview":""},)"
            R"({"id":"4","user":{"id":"7","nickname":12},"unread":"x"}]})");
        QTest::newRow("elements that are not objects") << QByteArray(R"({"threads":[1,"a",null,{"id":5},[]]})");
        // Equal texts recur in different mixtures, so reuse has to be decided field by field. The
        // third preview merely begins with the earlier one.
        QTest::newRow("texts that repeat from row to row") << QByteArray(R"({"threads":[)"
            R"({"id":1,"user":{"id":102,"nickname":"同名","gender":"f","city":"杭州"},"preview":"你好"},)"
            R"({"id":2,"user":{"id":103,"nickname":"同名","gender":"m","city":"上海"},"preview":"你好"},)"
            R"({"id":3,"user":{"id":104,"nickname":"另一个","gender":"f","city":"杭州"},"preview":"你好呀"},)"
            R"({"id":4,"user":{"id":105,"nickname":"同名","gender":"f","city":"北京"},"preview":"你好"}]})");
        QTest::newRow("no list") << QByteArray(R"({"remaining_new":2})");
        QTest::newRow("list of another type") << QByteArray(R"({"threads":{"id":1}})");
    }

    void readsEveryFieldAsTheConverter()
    {
        QFETCH(QByteArray, answer);
        QJsonObject taken = obj(answer);
        const QList<ChatThread> expected = converted(taken);
        QCOMPARE(ThreadsAnswer::takeRows(taken), expected);
        // The whole object is emptied, even when it holds no threads list, as in the row with only
        // remaining_new.
        QVERIFY(taken.isEmpty());
    }

    // A later read shares the texts that did not change with the list before
    // it, and never keeps an old text in place of a changed one.
    void sharesOnlyUnchangedTextsWithTheListBefore()
    {
        QJsonObject first = obj(R"({"threads":[)"
            R"({"id":1,"user":{"id":11,"nickname":"小雨","avatar":"a_1"},"preview":"在吗","last_at":"2024-05-01T08:00"},)"
            R"({"id":2,"user":{"id":12,"nickname":"阿梅","avatar":"a_2"},"preview":"晚安","last_at":"2024-05-01T07:00"}]})");
        const QList<ChatThread> before = ThreadsAnswer::takeRows(first);
        // Conversation 2 moved to the top with a new message; 1 is as it was.
        QJsonObject second = obj(R"({"threads":[)"
            R"({"id":2,"user":{"id":12,"nickname":"阿梅","avatar":"a_2"},"preview":"早安","last_at":"2024-05-01T09:00"},)"
            R"({"id":1,"user":{"id":11,"nickname":"小雨","avatar":"a_1"},"preview":"在吗","last_at":"2024-05-01T08:00"}]})");
        const QList<ChatThread> expected = converted(second);
        const QList<ChatThread> after = ThreadsAnswer::takeRows(second, before);
        QCOMPARE(after, expected);

        // The rows have changed places: after[0] and before[1] are both conversation 2, whose
        // nickname and avatar stayed the same.
        QVERIFY(sameBuffer(after[0].user.nickname, before[1].user.nickname));
        QVERIFY(sameBuffer(after[0].user.avatar, before[1].user.avatar));
        QCOMPARE(after[0].preview, QStringLiteral("早安"));
        QCOMPARE(after[0].lastAt, QStringLiteral("2024-05-01 09:00"));
        QVERIFY(sameBuffer(after[1].preview, before[0].preview));
        // The stored time has a space where the answer has a T, so an unchanged time must be
        // recognised although the two spellings differ.
        QVERIFY(sameBuffer(after[1].lastAt, before[0].lastAt));
    }

    // Another conversation's texts are never taken for a row's, even when
    // the ids of the list before line up with this one's positions.
    void sharesByConversationNotByPosition()
    {
        // Position 0 holds conversation 1 before and 3 after, with the same preview. Conversation
        // 1 moves to position 1 with a new preview and user id, so matching by position would pair
        // the wrong rows.
        QJsonObject first = obj(R"({"threads":[{"id":1,"user":{"id":106,"nickname":"甲"},"preview":"一"},)"
                                               R"({"id":2,"user":{"id":107,"nickname":"乙"},"preview":"二"}]})");
        const QList<ChatThread> before = ThreadsAnswer::takeRows(first);
        QJsonObject second = obj(R"({"threads":[{"id":3,"user":{"id":108,"nickname":"丙"},"preview":"一"},)"
                                                R"({"id":1,"user":{"id":109,"nickname":"甲"},"preview":"三"}]})");
        const QList<ChatThread> expected = converted(second);
        QCOMPARE(ThreadsAnswer::takeRows(second, before), expected);
    }

    // Sharing also works inside a single answer, with no earlier list. The nicknames differ, so
    // they must not share.
    void repeatedTextsShareOneBuffer()
    {
        QJsonObject answer = obj(R"({"threads":[)"
            R"({"id":1,"user":{"id":110,"nickname":"甲","gender":"f","city":"杭州"},"preview":"[图片]"},)"
            R"({"id":2,"user":{"id":111,"nickname":"乙","gender":"f","city":"杭州"},"preview":"[图片]"}]})");
        const QList<ChatThread> rows = ThreadsAnswer::takeRows(answer);
        QCOMPARE(rows.size(), 2);
        QVERIFY(sameBuffer(rows[0].user.gender, rows[1].user.gender));
        QVERIFY(sameBuffer(rows[0].user.city, rows[1].user.city));
        QVERIFY(sameBuffer(rows[0].preview, rows[1].preview));
        QVERIFY(!sameBuffer(rows[0].user.nickname, rows[1].user.nickname));
    }
};

QTEST_GUILESS_MAIN(TestThreadsAnswer)
#include "tst_threads_answer.moc"
