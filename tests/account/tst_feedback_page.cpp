/*
 * Drives FeedbackState through its load, submit and reply calls and checks both the values it
 * exposes and the requests it sends. Cases that need exact or failing answers register them on a
 * RouteServer and point API at it through HostFor; the submit case signs in and talks to the
 * fixture's own service instead. The calls are coroutines, so each is run to its end with
 * QCoro::waitFor before its results are read. The request log or target list then shows what went
 * out, including requests that must not be sent.
 */
#include "StoreFixture.h"

#include <FeedbackState.h>
#include <RouteServer.h>

namespace {
const QString kPhone = QStringLiteral("13612345679");

// JSON written with single quotes, which read more easily inside C++ strings.
QByteArray j(const char *text)
{
    // Replaces each single quote, so a text passed here can't hold an apostrophe: it would become
    // a double quote and break the JSON.
    return QByteArray(text).replace('\'', '"');
}

// Points API at another host for one scope. A failed QCOMPARE or QVERIFY returns from the test at
// once, and the destructor still puts the old host back then. Declared after the RouteServer, it
// is destroyed first, so the host is restored while that server still exists.
struct HostFor
{
    // Initialised before the constructor body runs, so it holds the host from before setHost().
    QString before = API::host();
    explicit HostFor(const QString &host) { API::setHost(host); }
    ~HostFor() { API::setHost(before); }
};
} // namespace

// The customer service page: its loads, the new ticket and the follow-ups.
class TestFeedbackPage : public QObject
{
    Q_OBJECT

private slots:
    void metaReading_data()
    {
        QTest::addColumn<QByteArray>("meta");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("cat");
        QTest::addColumn<QString>("contactLine");
        // The empty string and the number 3 are dropped from the list, and the first category
        // left, "A", becomes the chosen one.
        QTest::newRow("mixed categories") << j("{'categories':['',3,'A','B'],'email':'kf@vorn.cn'}")
                                          << QStringList{"A", "B"} << "A" << "邮箱 kf@vorn.cn";
        // Without categories the choice falls back to "其他". The separator belongs to the hours
        // part, so it stays in front even when no email precedes it.
        QTest::newRow("no categories, hours only") << j("{'service_hours':'9:00-18:00'}") << QStringList{} << "其他"
                                                   << " · 服务时间 9:00-18:00";
        // A plain string where a list is expected counts as no categories, not as one named "A".
        QTest::newRow("categories not a list") << j("{'categories':'A','email':'a','service_hours':'b'}")
                                               << QStringList{} << "其他" << "邮箱 a · 服务时间 b";
    }
    void metaReading()
    {
        QFETCH(QByteArray, meta);
        QFETCH(QStringList, chips);
        QFETCH(QString, cat);
        QFETCH(QString, contactLine);
        StoreFixture f;
        RouteServer routes;
        QVERIFY(routes.listen());
        routes.answer(QStringLiteral("GET /api/feedback/meta"), 200, meta);
        // An answer without "items" must read as an empty ticket list.
        routes.answer(QStringLiteral("GET /api/feedback/mine"), 200, j("{}"));
        HostFor host(routes.baseUrl());
        FeedbackState st;
        QCoro::waitFor(st.load());
        QCOMPARE(st.categories(), chips);
        QCOMPARE(st.cat(), cat);
        QCOMPARE(st.contactLine(), contactLine);
        QVERIFY(st.tickets().isEmpty());
    }

    void faqAndTickets()
    {
        StoreFixture f;
        RouteServer routes;
        QVERIFY(routes.listen());
        routes.answer(QStringLiteral("GET /api/feedback/meta"), 200,
                      j("{'faq':[{'q':'Q1','title':'T1','a':'','answer':'A1'},{'q':'','title':'T2','a':'A2'}]}"));
        routes.answer(QStringLiteral("GET /api/feedback/mine"), 200,
                      j("{'items':[{'id':4,'no':'F004','status':'open','category':'账号','content':'登不上',"
                        "'replies':[{'from':'staff','body':'已处理'},{'from':'Staff','body':'冒充'},{'body':'谢谢'}]},"
                        "{'id':5}]}"));
        HostFor host(routes.baseUrl());
        FeedbackState st;
        QCoro::waitFor(st.load());
        const QVariantList faq = st.faqRows();
        QCOMPARE(faq.size(), 2);
        QCOMPARE(faq[0].toMap().value("q").toString(), QStringLiteral("Q1"));
        // An empty "a" gives way to "answer", just as the second row's empty "q" gives way to
        // "title".
        QCOMPARE(faq[0].toMap().value("a").toString(), QStringLiteral("A1"));
        QCOMPARE(faq[1].toMap().value("q").toString(), QStringLiteral("T2"));
        const QVariantList tickets = st.tickets();
        QCOMPARE(tickets.size(), 2);
        const QVariantMap first = tickets[0].toMap();
        QCOMPARE(first.value("status").toString(), QStringLiteral("open"));
        QCOMPARE(first.value("text").toString(), QStringLiteral("[账号] 登不上"));
        const QVariantList replies = first.value("replies").toList();
        QCOMPARE(replies[0].toMap().value("label").toString(), QStringLiteral("客服："));
        // The sender is matched exactly: only "staff" gets the service label. "Staff", like a
        // reply with no sender, is shown as the customer's own.
        QCOMPARE(replies[1].toMap().value("label").toString(), QStringLiteral("我："));
        QCOMPARE(replies[2].toMap().value("label").toString(), QStringLiteral("我："));
        // The second ticket has nothing but an id: its missing fields become empty strings, so the
        // text is the bare frame "[] ".
        QCOMPARE(tickets[1].toMap().value("status").toString(), QString());
        QCOMPARE(tickets[1].toMap().value("text").toString(), QStringLiteral("[] "));
    }

    void failedMetaAsksNoTickets()
    {
        StoreFixture f;
        RouteServer routes;
        QVERIFY(routes.listen());
        routes.answer(QStringLiteral("GET /api/feedback/meta"), 500, j("{'detail':'维护中'}"));
        HostFor host(routes.baseUrl());
        FeedbackState st;
        QCoro::waitFor(st.load());
        QCOMPARE(st.err(), QStringLiteral("维护中"));
        QVERIFY(!st.loading());
        // The ticket list is requested only after the meta answer succeeds, so a 500 leaves a
        // single request.
        QCOMPARE(routes.targets(), QStringList{"GET /api/feedback/meta"});
        // The "其他" fallback belongs to a successful answer; after a failure the choice stays
        // empty.
        QCOMPARE(st.cat(), QString());
    }

    void submitAgainstService()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        FeedbackState st;
        QCoro::waitFor(st.load());
        QVERIFY(!st.categories().isEmpty());
        // The last category, so that with more than one on offer, a reset to the first after
        // submitting would show up below.
        const QString cat = st.categories().last();
        st.setCat(cat);
        // An ideographic space in front and a tab behind: both must be gone from the contact in
        // the request body.
        st.setContact(QStringLiteral("\u3000abc@x.cn\t"));
        st.setContent(QStringLiteral(" \n "));
        // Drops the requests of signing in and loading, so an empty log proves that the blank
        // content was stopped before any request.
        f.service.clearRequestLog();
        QCoro::waitFor(st.submit());
        QCOMPARE(st.err(), QStringLiteral("请填写问题描述"));
        QVERIFY(f.service.requestLog().isEmpty());

        st.setContent(QStringLiteral("  聊天页打不开图片\n"));
        QCoro::waitFor(st.submit());
        QCOMPARE(st.err(), QString());
        QCOMPARE(st.ok(), QStringLiteral("已提交，客服回复会送到通知并显示在下方"));
        QCOMPARE(st.content(), QString());
        // Success empties the content but keeps the chosen category for a next ticket.
        QCOMPARE(st.cat(), cat);
        QVERIFY(!st.busy());
        const auto sent = f.requests("POST", QStringLiteral("/api/feedback"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(StoreFixture::body(sent.first()),
                 (QJsonObject{{"category", cat}, {"content", "聊天页打不开图片"}, {"contact", "abc@x.cn"}}));
        QCOMPARE(st.tickets().size(), 1);

        // A follow-up: blanks send nothing; text goes out and the editor closes.
        const int id = st.tickets().first().toMap().value("id").toInt();
        st.openReply(id);
        QVERIFY(st.tickets().first().toMap().value("editing").toBool());
        st.setReplyText(QStringLiteral("   "));
        f.service.clearRequestLog();
        QCoro::waitFor(st.reply(id));
        QVERIFY(f.service.requestLog().isEmpty());
        st.setReplyText(QStringLiteral("补充：安卓也一样"));
        QCoro::waitFor(st.reply(id));
        // 0 means that no ticket's reply editor is open.
        QCOMPARE(st.replyFor(), 0);
        QCOMPARE(f.requests("POST", QStringLiteral("/api/feedback/%1/reply").arg(id)).size(), 1);
    }

    void refusedFollowUpKeepsEditor()
    {
        StoreFixture f;
        RouteServer routes;
        QVERIFY(routes.listen());
        routes.answer(QStringLiteral("POST /api/feedback/4/reply"), 409, j("{'detail':'工单已关闭'}"));
        HostFor host(routes.baseUrl());
        FeedbackState st;
        // No load() comes first: the editor is tracked by ticket id alone and opens without a
        // ticket list.
        st.openReply(4);
        st.setReplyText(QStringLiteral("还在吗"));
        QCoro::waitFor(st.reply(4));
        QCOMPARE(st.err(), QStringLiteral("工单已关闭"));
        // After a refusal the editor and its text stay, so the customer can try again without
        // retyping.
        QCOMPARE(st.replyFor(), 4);
        QCOMPARE(st.replyText(), QStringLiteral("还在吗"));
        QVERIFY(!st.replyBusy());
        // Another ticket's "追问" closes this editor and drops its text.
        st.openReply(5);
        QCOMPARE(st.replyFor(), 5);
        QCOMPARE(st.replyText(), QString());
    }

    void limits()
    {
        FeedbackState st;
        // Each setter cuts text over its limit instead of refusing it: 1200 characters become
        // 1000, 80 become 60 and 600 become 500.
        st.setContent(QString(1200, QLatin1Char('x')));
        st.setContact(QString(80, QLatin1Char('y')));
        st.setReplyText(QString(600, QLatin1Char('z')));
        QCOMPARE(st.content().size(), 1000);
        QCOMPARE(st.contact().size(), 60);
        QCOMPARE(st.replyText().size(), 500);
    }

    void closedWhileLoading()
    {
        StoreFixture f;
        RouteServer routes;
        QVERIFY(routes.listen());
        routes.answer(QStringLiteral("GET /api/feedback/meta"), 200, j("{}"));
        routes.hold(QStringLiteral("GET /api/feedback/meta"));
        HostFor host(routes.baseUrl());
        // On the heap, since it must be destroyed in the middle of its own load.
        auto *st = new FeedbackState;
        auto task = st->load();
        // Waits until the meta request has reached the server, so the delete falls while load() is
        // suspended on the held answer.
        QTRY_COMPARE(routes.targets().size(), 1);
        delete st;
        routes.release();
        // The task outlives its object and must still finish once the answer is released, without
        // going on to the ticket request: the count stays at 1.
        QCoro::waitFor(std::move(task));
        QCOMPARE(routes.targets().size(), 1);
    }
};

QTEST_MAIN(TestFeedbackPage)
#include "tst_feedback_page.moc"
