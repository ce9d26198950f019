// The conversation page as drawn: the skin on bubbles, board and time lines,
// the header, a picture message and its viewer, the newest message brought
// into view, the settings sheet and the gift sheet's states. Loaded from the
// build's qml folder against the in-process stand-in; any QML warning fails.
#include "ChatFixture.h"

#include <ChatState.h>
#include <JsonRead.h>
#include <SampleJpeg.h>
#include <ServiceStore.h>
#include <SkinTokens.h>

#include <QQmlComponent>
#include <QSignalSpy>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {
QQuickItem *find(QQuickItem *from, const QString &name, bool visibleOnly = true)
{
    if (from->objectName() == name && (!visibleOnly || from->isVisible()))
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = find(child, name, visibleOnly))
            return found;
    }
    return nullptr;
}

void collect(QQuickItem *from, const QString &name, QList<QQuickItem *> &out)
{
    if (from->objectName() == name && from->isVisible())
        out.append(from);
    for (QQuickItem *child : from->childItems())
        collect(child, name, out);
}

QColor color(QObject *o, const char *prop = "color")
{
    return o->property(prop).value<QColor>();
}
}

class TestChatView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ChatFixture> f;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> page;

    void open(int tid)
    {
        engine = std::make_unique<QQmlEngine>();
        engine->addImportPath(QStringLiteral(VORN_QML_DIR));
        window = std::make_unique<QQuickWindow>();
        window->resize(900, 700);
        QQmlComponent component(engine.get());
        component.setData(u"import QtQuick\nimport Vorn.Chat\nChatView { width: 900; height: 700; tid: \"%1\"; title: \"标题名\" }"_s
                              .arg(tid)
                              .toUtf8(),
                          QUrl(u"qrc:/chat-view.qml"_s));
        auto *item = qobject_cast<QQuickItem *>(component.beginCreate(engine->rootContext()));
        QVERIFY2(item, qPrintable(component.errorString()));
        item->setParentItem(window->contentItem());
        component.completeCreate();
        page.reset(item);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    ChatState *st() const { return page->property("chat").value<ChatState *>(); }
    QQuickItem *root() const
    {
        QQuickItem *r = window->contentItem();
        while (r->parentItem())
            r = r->parentItem();
        return r;
    }
    QQuickItem *item(const QString &name) const { return find(root(), name); }
    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> out;
        collect(root(), name, out);
        return out;
    }
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        const QPointF c = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, c.toPoint());
    }
    QQuickItem *rowOf(const QList<QQuickItem *> &rows, bool mine) const
    {
        for (QQuickItem *r : rows) {
            if (r->property("mine").toBool() == mine && !r->property("isImage").toBool())
                return r;
        }
        return nullptr;
    }

private slots:
    void initTestCase() { QTest::failOnWarning(QRegularExpression(u"^(?!QIODevice::peek).*"_s)); }
    void cleanup()
    {
        page.reset();
        window.reset();
        engine.reset();
        f.reset();
    }

    // The skin's values as pure functions.
    void tokens()
    {
        QCOMPARE(SkinTokens::bubbleFill(u"bubble_star"_s, true), QColor(0x4B4157));
        QCOMPARE(SkinTokens::bubbleText(u"bubble_star"_s, true), QColor(Qt::white));
        QCOMPARE(SkinTokens::bubbleFill(u"bubble_star"_s, false), QColor(0xF4F1F8));
        QCOMPARE(SkinTokens::bubbleText(u"bubble_star"_s, false), QColor(0x2B2622));
        QCOMPARE(SkinTokens::bubbleStroke(u"bubble_star"_s), QColor(0xDCD4E8));
        QCOMPARE(SkinTokens::boardBg(u"board_night"_s), QColor(0x241C17));
        QCOMPARE(SkinTokens::boardText(u"board_night"_s), QColor(0xEFE6DC));
        QVERIFY(SkinTokens::messageFont(u"font_hand"_s, 13).family() != SkinTokens::messageFont(u"font_default"_s, 13).family());
    }

    // The applied skin on the drawn conversation, and a change of the store's
    // skin redraws it at once.
    void skinnedConversation()
    {
        f = std::make_unique<ChatFixture>();
        ServiceUser *me = f->service.store().user(f->me);
        me->skinBubble = u"bubble_star"_s;
        me->skinFont = u"font_hand"_s;
        me->skinBoard = u"board_night"_s;
        QVERIFY(QCoro::waitFor(f->store->sendMessage(f->tid, u"我的一条"_s, u"text"_s)));
        open(f->tid);
        QTRY_COMPARE(f->store->skinBoard(), u"board_night"_s);
        QTRY_VERIFY(items(u"messageRow"_s).size() > 1);
        QTRY_VERIFY(st()->hasPeer());

        const auto rows = items(u"messageRow"_s);
        QQuickItem *mine = rowOf(rows, true);
        QQuickItem *peer = rowOf(rows, false);
        QVERIFY(mine && peer);
        auto bubbleOf = [](QQuickItem *row) { return find(row, u"messageBubble"_s); };
        auto textOf = [](QQuickItem *row) { return find(row, u"messageText"_s); };
        QCOMPARE(color(bubbleOf(mine)), QColor(0x4B4157));
        QCOMPARE(color(textOf(mine)), QColor(Qt::white));
        QCOMPARE(bubbleOf(mine)->property("border").value<QObject *>()->property("color").value<QColor>().alpha(), 0);
        QCOMPARE(color(bubbleOf(peer)), QColor(0xF4F1F8));
        QCOMPARE(color(textOf(peer)), QColor(0x2B2622));
        QCOMPARE(bubbleOf(peer)->property("border").value<QObject *>()->property("color").value<QColor>(), QColor(0xDCD4E8));
        QCOMPARE(textOf(peer)->property("font").value<QFont>().family(), SkinTokens::messageFont(u"font_hand"_s, 13).family());
        QQuickItem *time = find(peer, u"messageTime"_s);
        QCOMPARE(color(time), QColor(0xEFE6DC));
        QCOMPARE(time->opacity(), 0.62);
        QCOMPARE(color(item(u"chatBoard"_s)), QColor(0x241C17));
        QVERIFY(find(peer, u"messageAvatar"_s));
        QVERIFY(!find(mine, u"messageAvatar"_s));

        // Drawn: the board's colour where no message lies.
        QQuickItem *board = item(u"chatBoard"_s);
        const QPointF corner = board->mapToScene(QPointF(4, board->height() - 4));
        const QImage shot = window->grabWindow();
        QCOMPARE(shot.pixelColor(corner.toPoint()).rgb(), QColor(0x241C17).rgb());

        f->store->setSkinBubble(u"bubble_soft"_s);
        f->store->setSkinBoard(u"board_xuan"_s);
        QCOMPARE(color(bubbleOf(mine)), QColor(0xD98C7C));
        QCOMPARE(color(item(u"chatBoard"_s)), QColor(0xF7EFE0));
        QCOMPARE(color(time), QColor(0x453A2E));
    }

    // The header before and after the peer: "聊天", the age line, the
    // compatibility line, and the three buttons only once the peer is there.
    void header()
    {
        f = std::make_unique<ChatFixture>();
        f->service.store().user(f->peer)->age = 25;
        f->service.holdRoute("GET", u"/api/chats/%1"_s.arg(f->tid));
        open(f->tid);
        QCOMPARE(item(u"chatTitle"_s)->property("text").toString(), u"聊天"_s);
        QVERIFY(!item(u"chatHeaderButtons"_s));
        QVERIFY(!item(u"chatAge"_s));
        QCOMPARE(item(u"chatCompat"_s)->property("text").toString(), u"契合度待生成"_s);
        // Loading, not an empty conversation.
        QVERIFY(item(u"chatHistoryLoading"_s));
        QVERIFY(!item(u"chatEmptyState"_s));
        QVERIFY(!item(u"chatGiftBar"_s));

        f->service.releaseRoute("GET", u"/api/chats/%1"_s.arg(f->tid));
        QTRY_VERIFY(item(u"chatHeaderButtons"_s));
        QCOMPARE(item(u"chatAge"_s)->property("text").toString(), u"25 岁"_s);
        QTRY_VERIFY(st()->compatScore() > 0);
        QCOMPARE(item(u"chatCompat"_s)->property("text").toString(), u"契合度 "_s + QString::number(st()->compatScore()));
        QVERIFY(!item(u"chatEmptyState"_s));
        QVERIFY(item(u"chatProfileButton"_s)->isEnabled());
    }

    // The board before the history has loaded: loading, then (a failed first
    // load) that it could not be loaded with "重试", never an empty
    // conversation; the greeting only once a load found no message.
    void historyBeforeItHasLoaded_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("unreadable") << 200 << QByteArray("<html>") << u"响应异常"_s;
        QTest::newRow("every message unreadable") << 200
            << QByteArray(R"({"user":{"id":5},"messages":[{"id":0,"sender_id":1},{"id":2,"sender_id":18446744073709551616}]})")
            << u"响应异常"_s;
        QTest::newRow("refused") << 500 << QByteArray(R"({"detail":"服务繁忙"})") << u"服务繁忙"_s;
    }
    void historyBeforeItHasLoaded()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        f = std::make_unique<ChatFixture>();
        f->service.store().conversations[f->tid].messages.clear();
        const QString path = u"/api/chats/%1"_s.arg(f->tid);
        // The loads fail until the test says otherwise, and wait until released.
        f->service.garbleRoute("GET", path, status, body);
        f->service.holdRoute("GET", path);
        open(f->tid);
        QTRY_VERIFY(f->service.heldCount("GET", path) > 0);
        QVERIFY(item(u"chatHistoryLoading"_s));
        QVERIFY(!item(u"chatEmptyState"_s) && !item(u"chatHistoryFailed"_s));

        f->service.releaseRoute("GET", path);
        QTRY_VERIFY(item(u"chatHistoryFailed"_s));
        QCOMPARE(item(u"chatHistoryError"_s)->property("text").toString(), error);
        QVERIFY(!item(u"chatEmptyState"_s) && !item(u"chatHistoryLoading"_s));
        QVERIFY(!item(u"chatGreeting"_s));

        f->service.clearRouteFailures();
        click(item(u"chatHistoryRetry"_s));
        QTRY_VERIFY(item(u"chatEmptyState"_s));
        QVERIFY(!item(u"chatHistoryFailed"_s) && !item(u"chatHistoryLoading"_s));
        QCOMPARE(item(u"chatGreeting"_s)->property("text").toString(),
                 u"和 "_s + f->service.store().user(f->peer)->nickname + u" 打个招呼吧"_s);
        // "发第一条消息" puts the focus into the field.
        click(item(u"chatFirstMessage"_s));
        QTRY_VERIFY(find(root(), u"chatInput"_s)->hasActiveFocus());
    }

    // A picture message is a 168 × 168 picture without bubble or time line;
    // a click opens the viewer at its full address, "关闭" clears it.
    void pictureMessage()
    {
        f = std::make_unique<ChatFixture>();
        const auto address = QCoro::waitFor(f->store->uploadImage(sampleJpeg(QSize(50, 40), Qt::green)));
        QVERIFY(address);
        QVERIFY(QCoro::waitFor(f->store->sendMessage(f->tid, *address, u"image"_s)));
        open(f->tid);
        QTRY_VERIFY(item(u"messagePicture"_s));
        QQuickItem *picture = item(u"messagePicture"_s);
        QCOMPARE(QSizeF(picture->width(), picture->height()), QSizeF(168, 168));
        QTRY_VERIFY(page->property("chat").value<ChatState *>()->messageCount() > 0);
        QQuickItem *row = picture->parentItem()->parentItem();
        QVERIFY(!find(row, u"messageBubble"_s) && !find(row, u"messageTime"_s));
        // The newest row sits at the bottom.
        QTRY_VERIFY(item(u"messageList"_s)->property("atYEnd").toBool());
        for (int round = 0; round < 2; ++round) {
            click(item(u"messagePicture"_s));
            QTRY_VERIFY(item(u"imageViewerSheet"_s));
            QCOMPARE(st()->viewer(), mediaFull(*address));
            QCOMPARE(item(u"imageViewerSheet"_s)->property("url").toString(), mediaFull(*address));
            click(item(u"viewerClose"_s));
            QTRY_VERIFY(!item(u"imageViewerSheet"_s));
            QCOMPARE(st()->viewer(), QString());
        }
    }

    // A message that adds a row brings it into view; a same-length
    // replacement leaves the scroll where the user put it.
    void followNewestDrawn()
    {
        f = std::make_unique<ChatFixture>();
        for (int i = 0; i < 30; ++i)
            QVERIFY(f->service.sendMessageAs(f->peer, f->tid, u"第 %1 条"_s.arg(i)) > 0);
        open(f->tid);
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = item(u"messageList"_s)));
        // The slide that follows the first load ends at the last row before
        // the user scrolls away from it.
        QTRY_VERIFY(list->property("atYEnd").toBool() && !list->property("following").toBool());
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtBeginning"));
        QTRY_VERIFY(list->property("atYBeginning").toBool());

        // Changed on the service without a push: the same count, another last message.
        ServiceConversation &c = f->service.store().conversations[f->tid];
        c.messages.last().id += 1000;
        c.messages.last().body = u"替换的一条"_s;
        const int count = st()->messageCount();
        QSignalSpy followed(st(), &ChatState::newestArrived);
        QCoro::waitFor(st()->refresh());
        QCOMPARE(st()->messageCount(), count);
        QCOMPARE(followed.count(), 0);
        QVERIFY(!list->property("following").toBool());
        QVERIFY(list->property("atYBeginning").toBool());

        QVERIFY(f->service.sendMessageAs(f->peer, f->tid, u"新的一条"_s) > 0);
        QCoro::waitFor(st()->refresh());
        QTRY_VERIFY(list->property("atYEnd").toBool());
    }

    // With the newest message in view, a shorter message area (the gift bar
    // showing, a smaller window) keeps it in view; scrolled up, it stays put.
    void newestStaysInViewWhenTheAreaShrinks()
    {
        f = std::make_unique<ChatFixture>();
        for (int i = 0; i < 30; ++i)
            QVERIFY(f->service.sendMessageAs(f->peer, f->tid, u"第 %1 条"_s.arg(i)) > 0);
        open(f->tid);
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = item(u"messageList"_s)));
        QTRY_VERIFY(list->property("atYEnd").toBool());
        page->setHeight(560);
        QTRY_VERIFY(list->property("atYEnd").toBool());
        page->setHeight(460);
        QTRY_VERIFY(list->property("atYEnd").toBool());
        // Also right after a new message has been brought into view.
        QVERIFY(f->service.sendMessageAs(f->peer, f->tid, u"新的一条"_s) > 0);
        QCoro::waitFor(st()->refresh());
        QTRY_VERIFY(list->property("atYEnd").toBool());
        page->setHeight(420);
        QTRY_VERIFY(list->property("atYEnd").toBool());

        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtBeginning"));
        QTRY_VERIFY(list->property("atYBeginning").toBool());
        page->setHeight(400);
        QCoreApplication::processEvents();
        QVERIFY(list->property("atYBeginning").toBool());
    }

    // The window made smaller and larger again, as a person drags its
    // corner: a conversation at its newest message keeps that message whole
    // against the bottom edge at each size, whether its rows fitted the
    // larger window or not and however its lines wrap at the new width.
    void newestStaysWholeAcrossAResize_data()
    {
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("length");
        QTest::newRow("fits the larger window only") << 6 << 4;
        QTest::newRow("short rows") << 30 << 4;
        QTest::newRow("rows that wrap") << 20 << 90;
    }
    void newestStaysWholeAcrossAResize()
    {
        QFETCH(int, added);
        QFETCH(int, length);
        f = std::make_unique<ChatFixture>();
        for (int i = 0; i < added; ++i)
            QVERIFY(f->service.sendMessageAs(f->peer, f->tid, QString(length, QChar(u'长')) + QString::number(i)) > 0);
        open(f->tid);
        // The conversation pane of a window at its default and its smallest size.
        page->setSize(QSizeF(890, 760));
        window->resize(890, 760);
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = item(u"messageList"_s)));
        QTRY_VERIFY(st()->messageCount() > 0 && !list->property("following").toBool());
        // How far the newest row's bottom lies from the list's bottom edge,
        // less the list's closing margin: 0 when it lies against the edge.
        const auto gap = [&]() -> qreal {
            qreal bottom = -1e9;
            for (QQuickItem *row : items(u"messageRow"_s))
                bottom = std::max(bottom, row->mapToItem(list, QPointF(0, row->height())).y());
            return list->height() - 16 - bottom;
        };
        for (const QSize size : {QSize(890, 760), QSize(750, 640), QSize(890, 760), QSize(750, 640)}) {
            window->resize(size);
            page->setSize(size);
            const QString where = u"at %1x%2: %3 px"_s.arg(size.width()).arg(size.height());
            // Whole, and against the edge whenever the rows overflow.
            QTRY_VERIFY2(gap() > -1, qPrintable(where.arg(gap())));
            if (!(list->property("atYBeginning").toBool() && list->property("atYEnd").toBool()))
                QTRY_VERIFY2(qAbs(gap()) < 1, qPrintable(where.arg(gap())));
        }
    }

    // The settings sheet: six rows in order, "删除会话" in the brand colour,
    // no line between the first two; a row closes it and opens its own.
    void settingsSheet()
    {
        f = std::make_unique<ChatFixture>();
        open(f->tid);
        QTRY_VERIFY(item(u"chatMoreButton"_s));
        for (int round = 0; round < 2; ++round) {
            click(item(u"chatMoreButton"_s));
            QTRY_VERIFY(item(u"chatMoreSheet"_s));
            QQuickItem *sheet = item(u"chatMoreSheet"_s);
            QCOMPARE(QSizeF(sheet->width(), sheet->height()), QSizeF(360, 350));
            QStringList titles;
            QList<QQuickItem *> buttons;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *it) {
                if (it->objectName().startsWith(u"chatMoreRow_"_s) && it->isVisible()) {
                    titles.append(it->property("text").toString());
                    buttons.append(it);
                }
                for (QQuickItem *c : it->childItems())
                    walk(c);
            };
            walk(sheet);
            QCOMPARE(titles, QStringList({u"契合度报告"_s, u"举报该聊天"_s, u"举报该用户"_s, u"加入黑名单"_s,
                                          u"聊天装扮（气泡/字体/背景）"_s, u"删除会话"_s}));
            if (round == 0) {
                click(item(u"chatMoreClose"_s));
                QTRY_VERIFY(!item(u"chatMoreSheet"_s));
                QVERIFY(!st()->showMore());
                continue;
            }
            // "举报该聊天": the report sheet for this conversation.
            click(buttons.at(1));
            QTRY_VERIFY(item(u"reportReasonSheet"_s));
            QVERIFY(!item(u"chatMoreSheet"_s));
            QCOMPARE(item(u"reportReasonSheet"_s)->property("kind").toString(), u"chat"_s);
            QCOMPARE(item(u"reportReasonSheet"_s)->property("targetId").toLongLong(), qint64(f->tid));
            click(item(u"subPageClose"_s));
            QTRY_VERIFY(!item(u"reportReasonSheet"_s));
            QVERIFY(!st()->showReport());
        }
    }

    // A failed catalogue shows the failure with "重试", never the empty
    // catalogue; "重试" loads again, and loaded gifts fill the sheet and bring
    // the bar. A catalogue read empty says so.
    void giftSheetStates()
    {
        f = std::make_unique<ChatFixture>();
        f->service.failRoute("GET", u"/api/gifts/shop"_s, 500, u"坏了"_s);
        open(f->tid);
        QTRY_VERIFY(item(u"chatGiftButton"_s));
        click(item(u"chatGiftButton"_s));
        QTRY_VERIFY(item(u"chatGiftSheet"_s));
        QQuickItem *sheet = item(u"chatGiftSheet"_s);
        QCOMPARE(QSizeF(sheet->width(), sheet->height()), QSizeF(400, 460));
        QTRY_VERIFY(item(u"chatGiftRetry"_s));
        QCOMPARE(item(u"chatGiftError"_s)->property("text").toString(), u"坏了"_s);
        QVERIFY(!item(u"chatGiftEmpty"_s));
        QVERIFY(!item(u"chatGiftLoading"_s));
        QVERIFY(!item(u"chatGiftBar"_s));
        f->service.clearRouteFailures();
        click(item(u"chatGiftRetry"_s));
        QTRY_VERIFY(items(u"chatGiftRow"_s).size() == f->service.store().gifts.size());
        QVERIFY(!item(u"chatGiftEmpty"_s));
        QVERIFY(!item(u"chatGiftRetry"_s) && !item(u"chatGiftError"_s));
        QTRY_VERIFY(item(u"chatGiftBar"_s));
        QCOMPARE(items(u"chatGiftChip"_s).size(), qMin(6, int(f->service.store().gifts.size())));
        click(item(u"chatGiftClose"_s));
        QTRY_VERIFY(!item(u"chatGiftSheet"_s));
        QVERIFY(!st()->showGift());
    }

    void emptyGiftCatalogue()
    {
        f = std::make_unique<ChatFixture>();
        f->service.store().gifts.clear();
        open(f->tid);
        QTRY_VERIFY(item(u"chatGiftButton"_s));
        click(item(u"chatGiftButton"_s));
        QTRY_VERIFY(item(u"chatGiftEmpty"_s));
        QVERIFY(!item(u"chatGiftRetry"_s) && !item(u"chatGiftError"_s) && !item(u"chatGiftLoading"_s));
    }
};

QTEST_MAIN(TestChatView)
#include "tst_chat_view.moc"
