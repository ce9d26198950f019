// Ids the client cannot act on, in the running app. A service that writes an
// id of 0, -1, 2^63, 2^64, 25.5 or "abc" names nothing: such an id read as 0
// (or as 25) was shown and acted on, so the app passed on person 0, read
// notice 0 and put a message whose sender it could not read under the peer's
// name. Every list the app acts on by id is answered here with the service's
// own rows and, beside them, copies whose id (or whose sender) is one of the
// unreadable values of the shared table, each copy marked in its text. The
// copies must never be shown, and pressing what is shown must never send an
// id the service did not hand out.
#include "AppDriver.h"
#include "IdCases.h"

#include <ServiceStore.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QRegularExpression>

#include <functional>
#include <memory>

using namespace AppDriver;
using namespace Qt::StringLiterals;

namespace {

// The pages the me tab presents, hosted in the app's window.
const QByteArray kHost = R"(
import QtQuick
import Vorn.UI
import Vorn.Points
import Vorn.Me
import Vorn.Account
Item {
    Sheet { objectName: "blocksSheet"; page: Component { BlocksView {} } }
    Sheet { objectName: "cabinetSheet"; page: Component { CabinetView {} } }
    Sheet { objectName: "feedbackSheet"; page: Component { FeedbackView {} } }
    Sheet { objectName: "noticesSheet"; page: Component { NoticesView {} } }
}
)";

// Every copy's text starts with this, so a copy on screen is found by its text.
const QString kMark = u"坏行"_s;

// One list of an answer that names its rows by id.
struct Listed
{
    QString key;            // the list in the answer
    QStringList idPaths;    // where a row names something by id ("user.id"); the first is the row's own
    QStringList textPaths;  // the texts that show the row
    bool newestLast = false; // copies after the service's rows (a conversation shows its end)
    // Which of the service's rows is copied (the first when none fits).
    std::function<bool(const QJsonObject &)> model = nullptr;
};

QJsonObject setAt(QJsonObject object, QStringView path, const QJsonValue &value)
{
    const qsizetype dot = path.indexOf(u'.');
    if (dot < 0) {
        // An undefined value takes the key out.
        object.insert(path.toString(), value);
        return object;
    }
    const QString head = path.left(dot).toString();
    object.insert(head, setAt(object.value(head).toObject(), path.mid(dot + 1), value));
    return object;
}

// The answer with the copies: one per id path and unreadable value.
// `serviceRows` false leaves only the copies.
QByteArray withUnreadableRows(const QByteArray &answer, const Listed &l, bool serviceRows = true)
{
    QJsonObject root = QJsonDocument::fromJson(answer).object();
    const QJsonArray rows = root.value(l.key).toArray();
    if (rows.isEmpty())
        return answer;
    QJsonObject model = rows.first().toObject();
    for (const QJsonValue &row : rows) {
        if (l.model && l.model(row.toObject())) {
            model = row.toObject();
            break;
        }
    }
    QJsonArray copies;
    QList<QByteArray> values;
    qint64 fresh = 8'000'000'000'000'000'000LL;
    for (const QString &idPath : l.idPaths) {
        for (const IdCase &c : idCases()) {
            if (c.id)
                continue;
            QJsonObject row = model;
            // A row whose own id is sound names nothing the service has: acting on it is a fault too.
            if (idPath != l.idPaths.first())
                row = setAt(row, l.idPaths.first(), ++fresh);
            const QString text = kMark + u' ' + idPath + u' ' + QString::fromUtf8(c.name);
            for (const QString &textPath : l.textPaths)
                row = setAt(row, textPath, text);
            if (c.json.isEmpty()) {
                row = setAt(row, idPath, QJsonValue(QJsonValue::Undefined));
            } else {
                row = setAt(row, idPath, u"@@id%1@@"_s.arg(values.size()));
                values.append(c.json);
            }
            copies.append(row);
        }
    }
    QJsonArray out;
    if (l.newestLast && serviceRows)
        out = rows;
    for (const QJsonValue &copy : std::as_const(copies))
        out.append(copy);
    if (!l.newestLast && serviceRows) {
        for (const QJsonValue &row : rows)
            out.append(row);
    }
    root.insert(l.key, out);
    QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Compact);
    // The values JSON text cannot be made from: written as the service wrote them.
    for (qsizetype i = 0; i < values.size(); ++i)
        text.replace("\"@@id" + QByteArray::number(i) + "@@\"", values[i]);
    return text;
}

const Listed kDeck{u"cards"_s, {u"user.id"_s}, {u"user.nickname"_s}};
const Listed kFeed{u"posts"_s, {u"id"_s, u"author.id"_s}, {u"text"_s}};
const Listed kThreads{u"threads"_s, {u"id"_s, u"user.id"_s}, {u"user.nickname"_s, u"preview"_s}};
const Listed kMessages{u"messages"_s, {u"id"_s, u"sender_id"_s}, {u"body"_s}, true};
const Listed kNotices{u"notices"_s, {u"id"_s}, {u"title"_s, u"body"_s}};
const Listed kCabinet{u"items"_s, {u"id"_s}, {u"name"_s, u"from_name"_s}, false,
                      [](const QJsonObject &row) { return !row.value(u"redeem_options"_s).toArray().isEmpty(); }};
const Listed kBlocks{u"list"_s, {u"id"_s}, {u"user.nickname"_s, u"reason"_s}};
const Listed kTickets{u"items"_s, {u"id"_s}, {u"content"_s}};

} // namespace

class TestE2eUnreadableIds : public QObject
{
    Q_OBJECT

    std::unique_ptr<VornService> m_service;
    std::unique_ptr<SignedInApp> m_app;
    std::unique_ptr<QQuickItem> m_host;
    // What went wrong, gathered so that one run shows every page's faults.
    QStringList m_faults;

    QQuickWindow *window() const { return m_app->window(); }

    void rewrite(const QString &path, const Listed &l, bool serviceRows = true)
    {
        m_service->rewriteRoute("GET", path, [l, serviceRows](const QByteArray &answer) {
            return withUnreadableRows(answer, l, serviceRows);
        });
    }

    // Texts on screen that belong to a copy.
    void noCopyShown(const QString &where)
    {
        drawn();
        QStringList shown;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *from) {
            if (!from->isVisible())
                return;
            const QString text = from->property("text").toString();
            if (text.contains(kMark) && !shown.contains(text))
                shown << text;
            for (QQuickItem *child : from->childItems())
                walk(child);
        };
        walk(sceneRoot(window()));
        for (const QString &text : std::as_const(shown))
            m_faults << where + u" shows \""_s + text + u'"';
    }

    // Waits for `method` to a path the pattern matches; a fault when none comes.
    void expectSent(const QByteArray &method, const QString &pattern, const QString &what)
    {
        const QRegularExpression re(u"\\A"_s + pattern + u"\\z"_s);
        const bool sent = QTest::qWaitFor([&] {
            for (const LoggedRequest &r : m_service->requestLog()) {
                if (r.method == method && re.match(r.path).hasMatch())
                    return true;
            }
            return false;
        }, 10000);
        if (!sent)
            m_faults << what + u": nothing sent to "_s + pattern;
    }

    // Every id the service knows, what a request may name.
    QSet<QString> knownIds()
    {
        const ServiceStore &s = m_service->store();
        QSet<QString> ids;
        auto add = [&](qint64 id) { ids.insert(QString::number(id)); };
        for (auto it = s.users.cbegin(); it != s.users.cend(); ++it)
            add(it.key());
        for (const ServiceConversation &c : s.conversations) {
            add(c.id);
            for (const ServiceMessage &m : c.messages)
                add(m.id);
        }
        for (auto it = s.posts.cbegin(); it != s.posts.cend(); ++it)
            add(it.key());
        for (auto it = s.notices.cbegin(); it != s.notices.cend(); ++it)
            add(it.key());
        for (const ServiceGiftRecord &g : s.giftRecords)
            add(g.id);
        for (const ServiceTicket &t : s.tickets)
            add(t.id);
        return ids;
    }

    // Requests that name something the service never handed out.
    void nothingSentUnknown()
    {
        const QSet<QString> known = knownIds();
        static const QRegularExpression word(u"\\A[a-z][a-z_-]*\\z"_s);
        for (const LoggedRequest &r : m_service->requestLog()) {
            if (!r.path.startsWith(u"/api/"_s) && !r.path.startsWith(u"/ws/"_s))
                continue;
            const QString line = QString::fromLatin1(r.method) + u' ' + r.path;
            for (const QString &segment : r.path.split(u'/', Qt::SkipEmptyParts)) {
                if (!word.match(segment).hasMatch() && !known.contains(segment))
                    m_faults << u"sent "_s + line;
            }
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            for (auto it = body.constBegin(); it != body.constEnd(); ++it) {
                if (it.key() != u"id"_s && !it.key().endsWith(u"_id"_s))
                    continue;
                const QString value = QString::fromUtf8(QJsonDocument(QJsonArray{it.value()})
                                                            .toJson(QJsonDocument::Compact)).mid(1).chopped(1);
                if (!known.contains(value))
                    m_faults << u"sent "_s + line + u' ' + QString::fromUtf8(r.body);
            }
        }
    }

    void drawn() { QVERIFY(drawFrame(window())); }
    // The topmost, then leftmost, of the shown items so named (inside `row` when given):
    // where a copy would be, had it been shown.
    QQuickItem *first(const char *name, const char *row = nullptr)
    {
        QList<QQuickItem *> found;
        if (row) {
            for (QQuickItem *r : items(window(), row)) {
                if (QQuickItem *inner = find(r, QString::fromUtf8(name)); inner && inner->isVisible())
                    found << inner;
            }
        } else {
            found = items(window(), name);
        }
        found.removeIf([](QQuickItem *i) { return !i->isEnabled(); });
        if (found.isEmpty())
            return nullptr;
        auto at = [](QQuickItem *i) { return i->mapToScene(QPointF(0, 0)); };
        return *std::min_element(found.begin(), found.end(), [&](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = at(a), pb = at(b);
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
    }
    // Pressed where the user sees it; a list that has just loaded may replace
    // the row while it is scrolled into view, so it is found again until one stays.
    void press(const std::function<QQuickItem *()> &findTarget, const char *what = "the row")
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            QPointer<QQuickItem> target;
            // A page still loading or sliding in moves its rows under the pointer.
            const QString still = settle(sceneRoot(window()));
            QVERIFY2(still.isEmpty(), qPrintable(still));
            QTRY_VERIFY2((target = findTarget()), what);
            reveal(target);
            drawn();
            if (!target || !settle(sceneRoot(window())).isEmpty() || !target)
                continue;
            // A field taking focus scrolls its page to the caret: pressed once it stays put.
            const QPointF at = target->mapToScene(QPointF(0, 0));
            drawn();
            drawn();
            if (!target || target->mapToScene(QPointF(0, 0)) != at)
                continue;
            click(window(), target);
            // What the press changed is drawn before the next step looks for its items.
            drawn();
            return;
        }
        QFAIL(qPrintable(QString::fromUtf8(what) + u" kept being replaced"_s));
    }
    void press(const char *name, const char *row = nullptr)
    {
        press([=, this] { return first(name, row); }, name);
    }
    void openSheet(const char *sheet, const char *page) { AppDriver::openSheet(window(), m_host.get(), sheet, page); }
    void escape(const char *page) { escapeFrom(window(), page); }
    // Typed into the shown field until its page holds the text: a list that
    // reloads under the field makes it anew, and cards it replaced may linger hidden.
    void typeInto(const char *field, const QString &text)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            QPointer<QQuickItem> box;
            QTRY_VERIFY2((box = items(window(), field).value(0)), field);
            auto *editor = box->property("editor").value<QQuickItem *>();
            QQuickItem *input = editor ? editor : box.data();
            input->forceActiveFocus();
            input->setProperty("text", text);
            if (!editor)
                QMetaObject::invokeMethod(input, "textEdited");
            // The field shows what its page holds.
            if (QTest::qWaitFor([&] { return box && box->isVisible() && box->property("text").toString() == text; }))
                return;
        }
        QFAIL(field);
    }
    bool textShown(const QString &text) { return textShown(sceneRoot(window()), text); }
    bool textShown(QQuickItem *root, const QString &text)
    {
        if (!root)
            return false;
        std::function<bool(QQuickItem *)> walk = [&](QQuickItem *from) {
            if (!from->isVisible())
                return false;
            if (from->property("text").toString() == text)
                return true;
            for (QQuickItem *child : from->childItems()) {
                if (walk(child))
                    return true;
            }
            return false;
        };
        return walk(root);
    }

private slots:
    void unreadableIdsAreNeitherShownNorSent()
    {
        m_service = std::make_unique<VornService>();
        QVERIFY(m_service->listen(0));
        ServiceStore &store = m_service->store();
        const qint64 me = m_service->demoUserId();
        ServiceTicket ticket;
        ticket.id = ServiceStore::take(store.nextTicketId);
        ticket.userId = me;
        ticket.category = u"建议"_s;
        ticket.content = u"希望加一个夜间模式"_s;
        ticket.status = u"open"_s;
        ticket.at = store.now();
        store.tickets.append(ticket);

        rewrite(u"/api/discover"_s, kDeck);
        rewrite(u"/api/daily"_s, kFeed);
        rewrite(u"/api/chats"_s, kThreads);
        for (const ServiceConversation &c : std::as_const(store.conversations))
            rewrite(u"/api/chats/"_s + QString::number(c.id), kMessages);
        rewrite(u"/api/notices"_s, kNotices);
        rewrite(u"/api/gifts/cabinet"_s, kCabinet);
        rewrite(u"/api/blocks"_s, kBlocks);
        rewrite(u"/api/feedback/mine"_s, kTickets);

        m_app = std::make_unique<SignedInApp>(*m_service);
        QVERIFY(m_app->started);
        QQmlComponent component(m_app->app->engine());
        component.setData(kHost, QUrl(u"qrc:/tst_e2e_unreadable_ids/Host.qml"_s));
        m_host.reset(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(m_host, qPrintable(component.errorString()));
        m_host->setParentItem(window()->contentItem());

        // The deck: pass on the first card.
        press("tabButton_遇见");
        QTRY_VERIFY_WITH_TIMEOUT(!items(window(), "discoverCard").isEmpty(), 10000);
        noCopyShown(u"the deck"_s);
        press("skipButton", "discoverCard");
        expectSent("POST", u"/api/discover/[^/]+/pass"_s, u"pass"_s);

        // The feed: like the first post.
        press("tabButton_动态");
        QTRY_VERIFY_WITH_TIMEOUT(!items(window(), "postCard").isEmpty(), 10000);
        noCopyShown(u"the feed"_s);
        press("likeButton", "postCard");
        expectSent("POST", u"/api/daily/[^/]+/like"_s, u"like a post"_s);

        // Notices: read the first.
        openSheet("noticesSheet", "NoticesView");
        QTRY_VERIFY_WITH_TIMEOUT(!items(window(), "noticeRow").isEmpty(), 10000);
        noCopyShown(u"the notices"_s);
        press("noticeRow");
        expectSent("POST", u"/api/notices/read"_s, u"read a notice"_s);
        escape("NoticesView");

        // The cabinet: redeem the first gift that can be.
        openSheet("cabinetSheet", "CabinetView");
        QTRY_VERIFY_WITH_TIMEOUT(!items(window(), "cabinetItem").isEmpty(), 10000);
        noCopyShown(u"the cabinet"_s);
        press("cabinetRedeemButton", "cabinetItem");
        expectSent("POST", u"/api/gifts/[^/]+/redeem"_s, u"兑换装扮"_s);
        escape("CabinetView");

        // Blocks: unblock the first.
        openSheet("blocksSheet", "BlocksView");
        QTRY_VERIFY_WITH_TIMEOUT(!items(window(), "blockRow").isEmpty(), 10000);
        noCopyShown(u"the blocks"_s);
        press("unblockButton", "blockRow");
        // A press that asks nothing is a fault of its own; the steps after it still run.
        if (QTest::qWaitFor([&] { return first("unblockAlertButton_解除") != nullptr; }, 10000))
            press("unblockAlertButton_解除");
        expectSent("DELETE", u"/api/blocks/[^/]+"_s, u"解除"_s);
        escape("BlocksView");

        // Feedback: answer the first ticket.
        openSheet("feedbackSheet", "FeedbackView");
        QTRY_VERIFY_WITH_TIMEOUT(!items(window(), "ticketCard").isEmpty(), 10000);
        noCopyShown(u"the tickets"_s);
        press("ticketReplyOpen", "ticketCard");
        typeInto("ticketReplyField", u"补充一下"_s);
        press("ticketReplySend");
        expectSent("POST", u"/api/feedback/[^/]+/reply"_s, u"发送追问"_s);
        escape("FeedbackView");

        // A list whose rows all fail is an unreadable answer, not an empty one.
        rewrite(u"/api/notices"_s, kNotices, false);
        openSheet("noticesSheet", "NoticesView");
        if (!QTest::qWaitFor([&] { return textShown(u"响应异常"_s); }, 10000))
            m_faults << u"notices of only unreadable rows: no \"响应异常\""_s;
        noCopyShown(u"the notices of only unreadable rows"_s);
        escape("NoticesView");

        // Conversations: open the first, its messages and those its socket brings.
        press("tabButton_消息");
        QTRY_VERIFY_WITH_TIMEOUT(!items(window(), "chatRow").isEmpty(), 10000);
        noCopyShown(u"the conversations"_s);
        QPointer<QQuickItem> row;
        QTRY_VERIFY((row = first("chatRow")));
        const QString tid = row->property("rowTid").toString();
        press("chatRow");
        QTRY_VERIFY(showing(window(), "ChatView"));
        QTRY_VERIFY_WITH_TIMEOUT(m_service->chatSocketCount() > 0, 10000);
        const ServiceConversation *c = store.conversations.contains(tid.toLongLong())
            ? &store.conversations[tid.toLongLong()] : nullptr;
        if (c) {
            // The list makes only the rows in view: its length tells of the rest.
            QPointer<QQuickItem> list = item(window(), "messageList");
            QVERIFY(list);
            auto listed = [&] { return list ? list->property("count").toInt() : -1; };
            // The answer's copies come after its newest message, in view.
            QTRY_VERIFY_WITH_TIMEOUT(listed() >= c->messages.size(), 10000);
            noCopyShown(u"the conversation"_s);
            const qint64 peer = c->peerOf(me);
            qint64 fresh = 8'100'000'000'000'000'000LL;
            for (const IdCase &bad : idCases()) {
                if (bad.id)
                    continue;
                const QByteArray name(bad.name);
                m_service->pushChatFrame(c->id, "{" + idMember("id", bad) + "\"sender_id\":" + QByteArray::number(peer)
                                                    + ",\"kind\":\"text\",\"body\":\"" + kMark.toUtf8() + " socket id " + name
                                                    + "\",\"created_at\":\"2026-01-01T10:00:00\"}");
                m_service->pushChatFrame(c->id, "{" + idMember("sender_id", bad) + "\"id\":" + QByteArray::number(++fresh)
                                                    + ",\"kind\":\"text\",\"body\":\"" + kMark.toUtf8() + " socket sender "
                                                    + name + "\",\"created_at\":\"2026-01-01T10:00:00\"}");
            }
            // Sent after them: once it shows, they have been read.
            QVERIFY(m_service->sendMessageAs(peer, c->id, u"最后一句"_s) > 0);
            QTRY_VERIFY_WITH_TIMEOUT(textShown(list, u"最后一句"_s), 10000);
            // Every frame also reloads the conversation: once those have landed,
            // the list holds the service's messages and nothing else.
            if (!QTest::qWaitFor([&] { return listed() == c->messages.size(); }, 10000))
                m_faults << u"the conversation lists %1 messages of the service's %2"_s.arg(listed()).arg(c->messages.size());
        } else {
            m_faults << u"the first conversation shown is not one of the service's: "_s + tid;
        }
        noCopyShown(u"the conversation"_s);
        typeInto("chatInput", u"你好"_s);
        press("chatSendButton");
        expectSent("POST", u"/api/chats/[^/]+/messages"_s, u"send a message"_s);

        nothingSentUnknown();
        m_faults.removeDuplicates();
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(u'\n')));
    }

    void cleanup()
    {
        // The whole list and the requests, as a failure message is cut short
        // and a step that cannot go on ends the run before the last check.
        if (QTest::currentTestFailed() && m_service) {
            for (const QString &fault : std::as_const(m_faults))
                qInfo().noquote() << "fault:" << fault;
            for (const LoggedRequest &r : m_service->requestLog()) {
                if (!r.path.startsWith(u"/static/"_s))
                    qInfo().noquote() << "request:" << r.method << r.path << r.body.left(200);
            }
        }
        m_faults.clear();
        m_host.reset();
        m_app.reset();
        m_service.reset();
    }
};

QTEST_MAIN(TestE2eUnreadableIds)
#include "tst_e2e_unreadable_ids.moc"
