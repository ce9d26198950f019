// Every reader of ids, tried with the one table of ids: the lenient reader,
// the text QML hands back, each record, and each load of a list (the store's
// and the pages' own), which drop a row whose id cannot be read and take an
// answer whose rows all fail as unreadable.
#include "IdCases.h"
#include "StoreTestCase.h"

#include <AnswerRules.h>
#include <BlocksState.h>
#include <CabinetState.h>
#include <FeedbackState.h>
#include <IdText.h>
#include <JsonRead.h>
#include <ThreadsAnswer.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QJsonObject json(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture %s", text.constData());
    return doc.object();
}

template<typename Row>
std::optional<qint64> idOf(const std::optional<Row> &row)
{
    return row ? std::optional<qint64>(row->id) : std::nullopt;
}

std::optional<qint64> userIdOf(const std::optional<DiscoverCard> &card)
{
    return card ? std::optional<qint64>(card->user.id) : std::nullopt;
}

QList<qint64> idsOfRows(const QVariantList &rows, const QString &key = u"id"_s)
{
    QList<qint64> out;
    for (const QVariant &row : rows)
        out.append(IdText::read(row.toMap().value(key).toString()));
    return out;
}

template<typename T>
QList<qint64> idsOf(const QList<T> &rows)
{
    QList<qint64> out;
    for (const T &row : rows)
        out.append(row.id);
    return out;
}

QList<qint64> userIdsOf(const QList<DiscoverCard> &cards)
{
    QList<qint64> out;
    for (const DiscoverCard &card : cards)
        out.append(card.user.id);
    return out;
}

} // namespace

class TestIds : public StoreTestCase
{
    Q_OBJECT

    // One list load: where its answer comes from, how a row carrying an id
    // is written, and what the client shows after the load.
    struct Load
    {
        QString name;
        QStringList targets;          // the first is the list's; the others answer {}
        QString listKey;
        std::function<QByteArray(const QByteArray &idMember)> row;
        std::function<QList<qint64>(TestIds &)> run;
        bool silent = false;          // a failure shows no toast
    };
    QList<Load> loads();
    QJsonObject withRows(const Load &load, const QList<QByteArray> &rows) const;

private slots:
    void initTestCase() { keepSettingsApart(); }
    void cleanup()
    {
        AppState::setCurrent(nullptr);
        stopAll();
    }

    void readersTakeOnlyIdsTheClientCanActOn_data();
    void readersTakeOnlyIdsTheClientCanActOn();
    void loadsDropRowsWithUnreadableIds_data() { readersTakeOnlyIdsTheClientCanActOn_data(); }
    void loadsDropRowsWithUnreadableIds();
};

void TestIds::readersTakeOnlyIdsTheClientCanActOn_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < idCases().size(); ++i)
        QTest::newRow(idCases()[i].name) << i;
}

void TestIds::readersTakeOnlyIdsTheClientCanActOn()
{
    QFETCH(int, index);
    const IdCase &c = idCases()[index];
    const QByteArray id = idMember("id", c);

    QCOMPARE(dId(json("{" + idMember("k", c) + "\"x\":1}"), u"k"_s), c.id);
    // The text QML hands back: the same rule for the forms that are text.
    if (c.json.startsWith('"'))
        QCOMPARE(IdText::read(json("{\"k\":" + c.json + "}").value(u"k"_s).toString()), c.id.value_or(0));
    QCOMPARE(IdText::read(IdText::of(c.id.value_or(0))), c.id.value_or(0));

    // A person the client cannot name is never acted on; its id reads as none (0).
    QCOMPARE(toProfile(json("{" + id + "\"nickname\":\"A\"}")).id, c.id.value_or(0));
    // Rows: kept with their id, or dropped.
    QCOMPARE(idOf(toComment(json("{" + id + "\"text\":\"t\"}"))), c.id);
    QCOMPARE(idOf(toNotice(json("{" + id + "\"title\":\"t\"}"))), c.id);
    QCOMPARE(idOf(toMatchItem(json("{" + id + "\"nickname\":\"n\"}"))), c.id);
    QCOMPARE(idOf(toPost(json("{" + id + "\"text\":\"t\"}"))), c.id);
    QCOMPARE(idOf(toThread(json("{" + id + "\"preview\":\"p\"}"))), c.id);
    QCOMPARE(idOf(toMsg(json("{" + id + "\"sender_id\":3}"), 3)), c.id);
    QCOMPARE(userIdOf(toLiker(json("{" + id + "\"nickname\":\"n\"}"))), c.id);
    QCOMPARE(userIdOf(toDiscover(json("{\"user\":{" + id + "\"nickname\":\"n\"}}"))), c.id);
    // Ids inside a row that the row is acted on by: the row goes with them.
    const bool readable = c.id.has_value();
    QCOMPARE(toPost(json("{\"id\":1,\"author\":{" + id + "\"nickname\":\"n\"}}")).has_value(), readable);
    QCOMPARE(toThread(json("{\"id\":1,\"user\":{" + id + "\"nickname\":\"n\"}}")).has_value(), readable);
    const std::optional<Msg> bySender = toMsg(json("{\"id\":1," + idMember("sender_id", c) + "\"body\":\"b\"}"),
                                              c.id.value_or(-1));
    QCOMPARE(bySender.has_value(), readable);
    if (bySender)
        QVERIFY(bySender->mine);
    // Not mine either when my own id is what the client could not read.
    QVERIFY(!toMsg(json("{\"id\":1," + idMember("sender_id", c) + "\"body\":\"b\"}"), 0).value_or(Msg()).mine);
    // A campaign the client cannot name is none.
    QCOMPARE(toNotice(json("{\"id\":1," + idMember("campaign_id", c) + "\"title\":\"t\"}"))->campaignId,
             c.id.value_or(0));

    // Lists of rows: a list whose every row fails is unreadable, not empty.
    const Rows<QJsonObject> rows = dRowsWithId(json("{\"items\":[{" + id + "\"name\":\"n\"}]}"), u"items"_s);
    QCOMPARE(rows.items.size(), readable ? 1 : 0);
    QCOMPARE(rows.unreadable(), !readable);
    QJsonObject threads = json("{\"threads\":[{" + id + "\"preview\":\"p\"}]}");
    bool unreadable = false;
    QCOMPARE(idsOf(ThreadsAnswer::takeRows(threads, {}, &unreadable)), readable ? QList<qint64>{*c.id} : QList<qint64>{});
    QCOMPARE(unreadable, !readable);
}

QList<TestIds::Load> TestIds::loads()
{
    auto plain = [](const QByteArray &id) { return "{" + id + "\"text\":\"t\",\"title\":\"t\",\"nickname\":\"n\"}"; };
    AppState *store = m_rig->store.get();
    return {
        {u"feed"_s, {u"GET /api/daily?limit=30"_s}, u"posts"_s, plain,
         [store](TestIds &) { run(store->loadFeed()); return idsOf(store->posts()); }},
        {u"notices"_s, {u"GET /api/notices"_s}, u"notices"_s, plain,
         [store](TestIds &) { run(store->loadNotices()); return idsOf(store->notices()); }},
        {u"deck"_s, {u"GET /api/discover?limit=20"_s}, u"cards"_s,
         [](const QByteArray &id) { return "{\"user\":{" + id + "\"nickname\":\"n\"}}"; },
         [store](TestIds &) { run(store->loadDiscover()); return userIdsOf(store->discover()); }},
        {u"likes"_s, {u"GET /api/likes"_s}, u"incoming"_s, plain,
         [store](TestIds &) { run(store->loadLikes()); return userIdsOf(store->likes()); }},
        {u"matches"_s, {u"GET /api/me/bazi/matches"_s}, u"items"_s, plain,
         [store](TestIds &) { run(store->loadMatches()); return idsOf(store->matches()); }, true},
        {u"conversations"_s, {u"GET /api/chats"_s, u"GET /api/unread"_s}, u"threads"_s, plain,
         [store](TestIds &) { run(store->refreshThreads()); return idsOf(store->threads()); }, true},
        {u"messages"_s, {u"GET /api/chats/5"_s, u"POST /api/chats/5/read"_s}, u"messages"_s,
         [](const QByteArray &id) { return "{" + id + "\"sender_id\":3,\"body\":\"b\"}"; },
         [store, shown = std::make_shared<QList<qint64>>()](TestIds &) {
             const AppState::ThreadLoad load = run(store->threadMessages(5, 3));
             if (load.ok)
                 *shown = idsOf(load.messages);
             return *shown;
         }, true},
        {u"gift cabinet"_s, {u"GET /api/gifts/cabinet"_s}, u"items"_s, plain,
         [state = std::make_shared<CabinetState>()](TestIds &) {
             run(state->loadNow());
             return idsOfRows(state->shownRows());
         }, true},
        {u"block list"_s, {u"GET /api/blocks"_s}, u"list"_s, plain,
         [state = std::make_shared<BlocksState>()](TestIds &) {
             run(state->loadNow());
             return idsOfRows(state->rows());
         }, true},
        {u"feedback tickets"_s, {u"GET /api/feedback/mine"_s, u"GET /api/feedback/meta"_s}, u"items"_s, plain,
         [state = std::make_shared<FeedbackState>()](TestIds &) {
             run(state->load());
             return idsOfRows(state->tickets());
         }, true},
    };
}

QJsonObject TestIds::withRows(const Load &load, const QList<QByteArray> &rows) const
{
    return json("{\"" + load.listKey.toUtf8() + "\":[" + rows.join(",") + "]}");
}

void TestIds::loadsDropRowsWithUnreadableIds()
{
    QFETCH(int, index);
    const IdCase &c = idCases()[index];
    startCanned();
    AppState::setCurrent(m_rig->store.get());
    const IdCase good{"good", "7", 7};
    for (Load &load : loads()) {
        for (const QString &other : load.targets.mid(1))
            m_server->answer(other, QJsonObject{});
        // A readable row beside it: only the row with the case's id may go.
        m_server->answer(load.targets[0], withRows(load, {load.row(idMember("id", good)), load.row(idMember("id", c))}));
        QList<qint64> expected{7};
        if (c.id)
            expected.append(*c.id);
        QCOMPARE(load.run(*this), expected);

        // Every row unreadable: a failure that keeps what is shown.
        m_rig->clock.advance(std::chrono::seconds(3));
        m_server->answer(load.targets[0], withRows(load, {load.row(idMember("id", c))}));
        QCOMPARE(load.run(*this), c.id ? QList<qint64>{*c.id} : expected);
        if (!load.silent)
            QCOMPARE(m_rig->store->toastText(), c.id ? QString() : AnswerRules::kUnreadable);
        if (QTest::currentTestFailed())
            qWarning() << "in the load of" << load.name;
    }
}

QTEST_MAIN(TestIds)
#include "tst_ids.moc"
