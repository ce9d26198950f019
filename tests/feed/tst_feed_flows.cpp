// The feed's page states against the in-process stand-in (or canned answers
// where a fault must hit one request): the page's view task, likes, the
// comment send and the composer's uploads and publish.
#include "JsonFixture.h"
#include "FailedLoads.h"
#include "SampleJpeg.h"
#include "StoreTestCase.h"

#include <CommentState.h>
#include <ComposerState.h>
#include <FeedPageState.h>
#include <FeedState.h>
#include <PickMemory.h>
#include <ServiceStore.h>
#include <TextLimiter.h>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kFeed = u"GET /api/daily?limit=30"_s;
// Shares its path with kFeed and differs only in the limit, which is what lets a test answer and
// count the two loads separately.
const QString kScenes = u"GET /api/daily?limit=1"_s;
const QString kUpload = u"POST /api/upload"_s;

// The toasts a store shows, in order.
QStringList *collectToasts(AppState &s, QObject *context)
{
    // The list outlives this call because the connected lambda writes to it. It belongs to the
    // context object, so a caller may read the pointer only while that object is alive.
    auto *shown = new QStringList;
    QObject::connect(&s, &AppState::toastChanged, context, [shown, &s] {
        // The signal also covers a toast going away; skipping the empty state keeps the list to
        // texts that were shown.
        if (s.toast())
            shown->append(*s.toast());
    });
    // Ties the list's lifetime to the context. Without this connection each call would leak its
    // list.
    QObject::connect(context, &QObject::destroyed, [shown] { delete shown; });
    return shown;
}

} // namespace

// Drives the feed's state objects through a real store and checks what they show against what was
// requested. A test that needs a store calls startSignedIn(), whose seeded service keeps a log
// read through logged(), or startCanned(), whose answers are set per request line on m_server. It
// then calls useStore() before building a state object, since the states take their store from
// AppState. The ...Now() calls return work that run() finishes, while plain like(), send(),
// retry() and addPictures() return at once, which exposes the busy state in between.
class TestFeedFlows : public StoreTestCase
{
    Q_OBJECT

    QTemporaryDir m_files;

    // A picture file as the picker hands it over.
    QUrl pictureFile(const QString &name, const QColor &fill)
    {
        const QString path = m_files.filePath(name);
        QFile f(path);
        // An empty URL stands for a file that could not be written, so the test fails later on its
        // picture count.
        if (!f.open(QIODevice::WriteOnly))
            return {};
        // The QFile closes as the function returns, so the bytes are complete on disk before a
        // composer opens the URL. Reusing a name overwrites the earlier picture, hence the
        // different name prefixes within a test.
        f.write(sampleJpeg({40, 30}, fill));
        return QUrl::fromLocalFile(path);
    }
    // The file exists and can be opened, but its bytes are no image. The composer therefore fails
    // at decoding and not at opening.
    QUrl unreadableFile()
    {
        const QString path = m_files.filePath(u"broken.jpg"_s);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write("not a picture at all");
        return QUrl::fromLocalFile(path);
    }

    // Picks the service's logged requests by exact method and path, in the order they came.
    // "/api/daily" does not match "/api/daily/7/like", so a publish is not confused with a like or
    // a comment.
    QList<LoggedRequest> logged(const QByteArray &method, const QString &path) const
    {
        QList<LoggedRequest> found;
        for (const LoggedRequest &r : m_service->requestLog()) {
            if (r.method == method && r.path == path)
                found.append(r);
        }
        return found;
    }

    // Hands out a raw pointer; the rig keeps ownership. Call it after the start function has built
    // the store, and see cleanup() for the way back.
    void useStore() { AppState::setCurrent(m_rig->store.get()); }

    // Answers each upload in turn: `statuses` gives the status of the n-th.
    void answerUploads(const QList<int> &statuses, int holdAt = -1)
    {
        // The counter lives on the heap because the lambda runs long after this function has
        // returned, and because a non-mutable lambda could not change a plain copy.
        auto count = std::make_shared<int>(0);
        // The answer is set at the moment the request arrives, so this depends on received() being
        // emitted before the server looks the answer up. Otherwise each status would apply one
        // upload too late.
        connect(m_server.get(), &RouteServer::received, this, [this, statuses, holdAt, count](const QString &target) {
            if (target != kUpload)
                return;
            // n counts from 0 and also grows for failed uploads, while the URL uses n + 1. With
            // {200, 500, 200, 200} the good answers are 1.jpg, 3.jpg and 4.jpg, so a URL tells
            // which upload it came from.
            const int n = (*count)++;
            // Uploads past the end of the list succeed.
            const int status = statuses.value(n, 200);
            if (status == 200)
                m_server->answer(kUpload, QJsonObject{{u"url"_s, u"https://cdn.example/%1.jpg"_s.arg(n + 1)}});
            else
                m_server->answer(kUpload, status, QByteArray("{}"));
            // holdAt is zero-based like n, so 3 holds the fourth upload; the default of -1 never
            // matches.
            if (n == holdAt)
                m_server->hold(kUpload);
        });
    }

private slots:
    void initTestCase()
    {
        keepSettingsApart();
        QVERIFY(m_files.isValid());
    }
    void cleanup()
    {
        // Runs after each test and each data row. The pointer is withdrawn before stopAll(), so
        // that AppState does not go on naming a store that is being torn down.
        AppState::setCurrent(nullptr);
        stopAll();
    }

    // ---- The page ----

    void viewTaskLoadsOnlyWhatIsEmpty()
    {
        startCanned();
        useStore();
        m_server->answer(kFeed, obj(R"({"posts":[]})"));
        m_server->answer(kScenes, obj(R"({"scenes":[{"key":"day","name":"日常"}]})"));
        FeedPageState page;
        run(page.appearNow());
        // The list is compared in order: posts are asked for first, then scenes.
        QCOMPARE(m_server->targets(), (QStringList{kFeed, kScenes}));
        // Still no posts: the next appearance asks again, the scenes are there.
        m_server->clear();
        run(page.appearNow());
        QCOMPARE(m_server->targets(), QStringList{kFeed});

        // The gift count matters: a post without gifts would leave the ranking below empty.
        m_server->answer(kFeed, obj(R"({"posts":[{"id":1,"gifts":{"count":2}}]})"));
        run(page.appearNow());
        // The log is emptied so that the next check sees the last appearance alone. With posts and
        // scenes both present it must send nothing.
        m_server->clear();
        run(page.appearNow());
        QCOMPARE(m_server->targets(), QStringList{});
        QCOMPARE(page.posts().size(), 1);
        QCOMPARE(page.ranking().size(), 1);
    }

    // A failed first load is not an empty feed: the page is loading until the
    // posts have been read, failed (with the store's text) after a failed
    // first load, and only a load that succeeds makes an empty list empty.
    // Once posts have loaded, a failed reload keeps them and leaves no error.
    void aFailedFirstLoadIsNotAnEmptyList_data() { addFailedLoadRows(R"({"posts":[{"id":0}]})"); }
    // Walks the page through a failed first load, a retry that finds no posts, a load that brings
    // one, and a failed reload. Each row supplies one kind of failure and the error text expected
    // for it.
    void aFailedFirstLoadIsNotAnEmptyList()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        startCanned();
        useStore();
        m_server->answer(kFeed, status, body);
        m_server->answer(kScenes, obj(R"({"scenes":[]})"));
        FeedPageState page;
        // The page counts as loading before any request has gone out, so a page just built does
        // not show the text for an empty feed.
        QVERIFY(page.loading());
        QVERIFY(!page.hasLoaded());
        run(page.appearNow());
        QVERIFY(page.firstLoadFailed());
        QCOMPARE(page.err(), error);
        QVERIFY(!page.loading());

        m_server->answer(kFeed, obj(R"({"posts":[]})"));
        // retry() is not awaited: the loading state must be set by the time it returns, and
        // QTRY_VERIFY then runs the event loop until the answer is in.
        page.retry();
        QVERIFY(page.loading());
        QTRY_VERIFY(page.hasLoaded());
        QVERIFY(!page.firstLoadFailed());
        QCOMPARE(page.err(), QString());
        QVERIFY(page.posts().isEmpty());

        m_server->answer(kFeed, obj(R"({"posts":[{"id":1}]})"));
        run(m_rig->store->loadFeed());
        QCOMPARE(page.posts().size(), 1);
        // The same failure as at the start now meets a loaded feed. The post stays, the page has
        // no error of its own, and the text reaches the user as a toast.
        m_server->answer(kFeed, status, body);
        run(m_rig->store->loadFeed());
        QCOMPARE(page.posts().size(), 1);
        QVERIFY(page.hasLoaded());
        QCOMPARE(page.err(), QString());
        QCOMPARE(m_rig->store->toastText(), error);
    }

    // Checks that the page reads through to the store's posts, that the segment filters the posts
    // but not the ranking, and that publishing from another state object reaches the page.
    void pageFollowsTheStoreAndTheSegment()
    {
        startSignedIn();
        useStore();
        AppState &s = *m_rig->store;
        FeedPageState page;
        // Nothing has been loaded through this page: the posts were already in the store when it
        // was built.
        QCOMPARE(page.posts(), s.posts());
        QVERIFY(!page.rankingEmpty());
        // The seeded people's gifts of today.
        QCOMPARE(page.ranking().first().giftCount, 2);
        QSignalSpy posts(&page, &FeedPageState::postsChanged);
        page.setSeg(1);
        // Changing the segment must announce the new list by itself, exactly once, although the
        // store's posts have not changed.
        QCOMPARE(posts.size(), 1);
        QVERIFY(page.posts().isEmpty());
        QCOMPARE(page.emptyText(), u"你还没有发过动态"_s);
        // Kept for the comparison after publishing. The new post has no gifts, so it must not
        // alter the ranking.
        const QList<Post> ranking = page.ranking();

        // A post of the user's own shows under 我的 once the store has reloaded.
        ComposerState composer;
        composer.setText(u"第一条"_s);
        // The composer uses the same current store, and publishNow() finishes after the reload, so
        // the page can be checked without waiting.
        QVERIFY(run(composer.publishNow()));
        QCOMPARE(page.posts().size(), 1);
        QCOMPARE(page.posts().first().text, u"第一条"_s);
        QCOMPARE(page.ranking(), ranking);
    }

    // ---- Likes ----

    void doubleLikeSendsOneRequest()
    {
        startSignedIn();
        useStore();
        AppState &s = *m_rig->store;
        FeedState st;
        // FeedState keeps rows of its own, so the store's posts have to be handed to it for the
        // busy mark to have a row to appear on.
        st.setPosts(s.posts());
        // A copy from before the first tap. Both taps pass the same old state, as two quick taps
        // on one card would.
        const Post target = s.posts().at(1);
        const bool before = target.liked;
        const QString path = u"/api/daily/%1/like"_s.arg(target.id);
        st.like(target);
        // The busy mark is set before like() returns. That is what makes the second tap below a
        // no-op; set any later, two requests could go out.
        QVERIFY(st.likeBusy(target.id));
        QVERIFY(st.rows()->data(st.rows()->index(1), PostListModel::LikeBusyRole).toBool());
        st.like(target);
        QTRY_VERIFY(!st.likeBusy(target.id));
        // Checked together with the next line: two requests would toggle the like on and off
        // again, leaving it as it was before.
        QCOMPARE(logged("POST", path).size(), 1);
        QCOMPARE(s.posts().at(1).liked, !before);
        // Once the reload is in, the next tap toggles back.
        run(st.likeNow(s.posts().at(1)));
        // The log is cumulative, so 2 means one more request since the first tap.
        QCOMPARE(logged("POST", path).size(), 2);
        QCOMPARE(s.posts().at(1).liked, before);
    }

    // Opens and closes the viewer, report and comment sheets through FeedState alone; no server is
    // started, as none of this sends a request.
    void sheetsOpenAndCloseThroughTheState()
    {
        FeedState st;
        Post p;
        p.id = 4;
        p.author = Profile{};
        p.author->nickname = u"小林"_s;
        QSignalSpy viewer(&st, &FeedState::viewerChanged);
        st.openViewer(u"https://h/2.jpg"_s);
        QCOMPARE(st.viewer(), std::optional<QString>(u"https://h/2.jpg"_s));
        st.closeViewer();
        QVERIFY(!st.hasViewer());
        st.openViewer(u"https://h/2.jpg"_s);
        // One signal for each step: open, close, and open again with the same URL.
        QCOMPARE(viewer.size(), 3);
        st.openReport(p);
        QCOMPARE(st.reportId(), qint64(4));
        QCOMPARE(st.reportName(), u"小林"_s);
        // Without an author the report sheet names the post by the general word for a post.
        // Opening it again while a target is set replaces the target.
        p.author.reset();
        st.openReport(p);
        QCOMPARE(st.reportName(), u"动态"_s);
        st.closeReport();
        QVERIFY(!st.hasReportTarget());
        // The sheet opens even for a post the user may not answer. The refusal comes from the
        // service at sending, as refusedCommentKeepsTheText() shows.
        p.canComment = false;
        st.openComments(p);
        QVERIFY(st.hasCommentTarget());
    }

    // ---- The comment sheet ----

    void commentIsTrimmedAndClosesTheSheet()
    {
        startSignedIn();
        useStore();
        AppState &s = *m_rig->store;
        // Holds its own copy of the list, because sending reloads the store's posts and the
        // iterator found here is still used afterwards.
        const QList<Post> posts = s.posts();
        const auto open = std::find_if(posts.cbegin(), posts.cend(), [](const Post &p) { return p.canComment; });
        QVERIFY(open != posts.cend());
        CommentState st;
        st.setPost(*open);
        QSignalSpy sent(&st, &CommentState::sent);
        st.setText(u" 你好\n "_s);
        QVERIFY(st.canSend());
        QVERIFY(run(st.sendNow()));
        const auto posted = logged("POST", u"/api/daily/%1/comments"_s.arg(open->id));
        QCOMPARE(posted.size(), 1);
        // Only the ends are trimmed: the leading space and the trailing break and space are gone
        // from the body sent.
        QCOMPARE(jsonOf(posted.first().body), obj(R"({"text":"你好"})"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(st.text(), QString());
        QVERIFY(!st.sending());
    }

    void inputOfSpacesCannotBeSent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sendable");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("spaces and breaks") << u"  \n\t \n"_s << false;
        // U+3000, the space a Chinese input method types, counts as white space just like the
        // ASCII ones.
        QTest::newRow("full-width space") << u"\u3000"_s << false;
        QTest::newRow("inner break kept") << u"a\nb"_s << true;
    }
    void inputOfSpacesCannotBeSent()
    {
        QFETCH(QString, text);
        CommentState st;
        st.setText(text);
        // QTEST compares with the named column of the current row, so "sendable" needs no QFETCH.
        QTEST(st.canSend(), "sendable");
    }

    void refusedCommentKeepsTheText()
    {
        startSignedIn();
        useStore();
        AppState &s = *m_rig->store;
        // A post only mutual likes may answer, by someone the demo account does not match.
        std::optional<Post> closed;
        // Takes the last such post. The check after the loop fails the test clearly if the seed
        // has none, before the optional is dereferenced.
        for (const Post &p : s.posts()) {
            if (!p.canComment)
                closed = p;
        }
        QVERIFY(closed);
        CommentState st;
        st.setPost(*closed);
        QSignalSpy sent(&st, &CommentState::sent);
        QStringList *toasts = collectToasts(s, &st);
        st.setText(u"你好"_s);
        // A refusal gives false, shows the service's text as a toast and leaves the sheet open
        // with its text, so the user loses nothing typed.
        QVERIFY(!run(st.sendNow()));
        QCOMPARE(*toasts, QStringList{u"仅互相喜欢的人可以评论"_s});
        QCOMPARE(st.text(), u"你好"_s);
        QVERIFY(!st.sending());
        QCOMPARE(sent.size(), 0);
    }

    void acceptedCommentClosesEvenWhenTheReloadFails()
    {
        startCanned();
        useStore();
        m_server->answer(u"POST /api/daily/7/comments"_s, obj("{}"));
        // The comment is accepted but the reload that follows it fails. Success is judged by the
        // comment alone: reporting failure here would invite the user to send it twice.
        m_server->answer(kFeed, 500, QByteArray("{}"));
        Post p;
        p.id = 7;
        CommentState st;
        st.setPost(p);
        QSignalSpy sent(&st, &CommentState::sent);
        QStringList *toasts = collectToasts(*m_rig->store, &st);
        st.setText(u"好看"_s);
        QVERIFY(run(st.sendNow()));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(*toasts, QStringList{u"请求失败(500)"_s});
        // Exactly one comment and one reload, in that order; the failed reload causes no second
        // send.
        QCOMPARE(m_server->targets(), (QStringList{u"POST /api/daily/7/comments"_s, kFeed}));
    }

    void sheetClosedDuringTheSendCrashesNothing()
    {
        startCanned();
        useStore();
        const QString target = u"POST /api/daily/7/comments"_s;
        m_server->answer(target, obj("{}"));
        m_server->answer(kFeed, obj(R"({"posts":[{"id":7,"comment_count":1}]})"));
        // Holding the answer keeps the request in flight, which leaves time to destroy the sheet
        // in the middle of it.
        m_server->hold(target);
        Post p;
        p.id = 7;
        // On the heap so that the test can end its life before the answer comes.
        auto st = std::make_unique<CommentState>();
        st->setPost(p);
        st->setText(u"好看"_s);
        st->send();
        QVERIFY(st->sending());
        // Waits until the request has reached the server; destroying the state earlier would not
        // cover the case of an answer still to come.
        QTRY_COMPARE(m_server->targets(), QStringList{target});
        st.reset();
        m_server->release();
        // The send goes on in the store, which outlives the sheet: the reload after the comment
        // still arrives and brings the new count.
        QTRY_COMPARE(m_rig->store->posts().size(), 1);
        QCOMPARE(m_rig->store->posts().first().commentCount, 1);
    }

    // ---- The composer ----

    void textIsCutAt500Characters()
    {
        ComposerState st;
        QCOMPARE(st.textCounter(), u"0/500"_s);
        // Emoji with a modifier, a family joined by ZWJ and a combining mark
        // each count as one character.
        const QString unit = u"😀👨‍👩‍👧‍👦é字👍🏽"_s;
        QString pasted;
        // The unit is five characters as a reader counts them, so the loop stops at 600 after 120
        // units, and the limit of 500 keeps the first 100. Counting UTF-16 units instead would cut
        // far earlier.
        while (TextLimiter::graphemeCount(pasted) < 600)
            pasted += unit;
        QSignalSpy changed(&st, &ComposerState::textChanged);
        st.setText(pasted);
        QCOMPARE(TextLimiter::graphemeCount(st.text()), 500);
        QVERIFY(pasted.startsWith(st.text()));
        QCOMPARE(st.textCounter(), u"500/500"_s);
        // Typing on at the limit keeps the text and still tells the editor.
        changed.clear();
        // 501 characters are cut back to the 500 already held, so the value does not change. The
        // signal must come all the same, or the editor would go on showing the extra character.
        st.setText(st.text() + u"多"_s);
        QCOMPARE(TextLimiter::graphemeCount(st.text()), 500);
        QCOMPARE(changed.size(), 1);
    }

    void switchAndScene()
    {
        ComposerState st;
        QVERIFY(st.mutualOnly());
        // While the switch is on, the caption says what turning it off would do; once off, it
        // states the current scope.
        QCOMPARE(st.switchCaption(), u"关闭后所有人可回应"_s);
        QCOMPARE(st.scopeToSend(), u"mutual"_s);
        // Set by property name, as QML would. A misspelt name would merely create a dynamic
        // property, and the caption check would then fail.
        st.setProperty("mutualOnly", false);
        QCOMPARE(st.switchCaption(), u"当前：所有人可回应"_s);
        QCOMPARE(st.scopeToSend(), u"all"_s);
        QCOMPARE(st.sceneToSend(), u"day"_s);
        // An empty scene falls back to "day", the same as one never chosen.
        st.setScene(QString());
        QCOMPARE(st.sceneToSend(), u"day"_s);
        st.setScene(u"cafe"_s);
        QCOMPARE(st.sceneToSend(), u"cafe"_s);
    }

    void publishBody_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("mutualOnly");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<bool>("enabled");
        // Media is checked apart because its URLs are known only once the service has answered the
        // uploads.
        QTest::addColumn<QJsonObject>("sent");   // without media
        QTest::newRow("trimmed text, no scene chosen")
            << u"  晚风 \n"_s << QString() << true << 0 << true
            << obj(R"({"text":"晚风","scene":"day","comment_scope":"mutual"})");
        QTest::newRow("scene and everyone") << u"咖啡"_s << u"food"_s << false << 0 << true
                                            << obj(R"({"text":"咖啡","scene":"food","comment_scope":"all"})");
        QTest::newRow("two pictures in order") << u"两张"_s << u"travel"_s << true << 2 << true
                                               << obj(R"({"text":"两张","scene":"travel","comment_scope":"mutual"})");
        // A picture makes the post publishable although its text trims to nothing; the text is
        // then sent as an empty string.
        QTest::newRow("spaces and one picture") << u"   \n "_s << u"day"_s << false << 1 << true
                                                << obj(R"({"text":"","scene":"day","comment_scope":"all"})");
        QTest::newRow("spaces alone") << u"   \n "_s << u"day"_s << false << 0 << false << QJsonObject();
    }
    void publishBody()
    {
        QFETCH(QString, text);
        QFETCH(QString, scene);
        QFETCH(bool, mutualOnly);
        QFETCH(int, pictures);
        QFETCH(bool, enabled);
        QFETCH(QJsonObject, sent);
        startSignedIn();
        useStore();
        ComposerState st;
        QSignalSpy published(&st, &ComposerState::published);
        // One colour for each picture, so a row may ask for two at most; colours.at() needs
        // another entry for a third.
        const QList<QColor> colours{Qt::red, Qt::blue};
        QList<QUrl> files;
        for (int i = 0; i < pictures; ++i)
            files.append(pictureFile(u"p%1.jpg"_s.arg(i), colours.at(i)));
        run(st.addPicturesNow(files));
        QCOMPARE(st.media().size(), pictures);
        st.setText(text);
        st.setScene(scene);
        st.setProperty("mutualOnly", mutualOnly);
        QCOMPARE(st.canPublish(), enabled);
        // publishNow() guards itself: called while publishing is disabled it returns false, and
        // the log shows that no request went out.
        QCOMPARE(run(st.publishNow()), enabled);
        const auto posted = logged("POST", u"/api/daily"_s);
        if (!enabled) {
            QVERIFY(posted.isEmpty());
            return;
        }
        QCOMPARE(posted.size(), 1);
        QJsonObject body = jsonOf(posted.first().body);
        QCOMPARE(body.contains(u"media"_s), pictures > 0);
        QJsonArray expectedMedia;
        // The composer still lists its pictures after a successful publish, so the expected order
        // can be read from it here.
        for (const QString &url : st.media())
            expectedMedia.append(QJsonObject{{u"url"_s, url}, {u"type"_s, u"image"_s}});
        // take() also removes the key, leaving the rest for the comparison below. Without pictures
        // the key is absent and take() yields an empty array, which equals the empty expectation.
        QCOMPARE(body.take(u"media"_s).toArray(), expectedMedia);
        QCOMPARE(body, sent);
        QCOMPARE(published.size(), 1);
        QCOMPARE(m_rig->store->toast(), std::optional<QString>(u"已发布"_s));
        QVERIFY(!st.submitting());
    }

    void failedPublishKeepsEverything()
    {
        startSignedIn();
        useStore();
        ComposerState st;
        QSignalSpy published(&st, &ComposerState::published);
        run(st.addPicturesNow({pictureFile(u"a.jpg"_s, Qt::red)}));
        st.setText(u"留着"_s);
        // The picture is uploaded by then, so the refusal hits the publish request alone.
        st.setScene(u"nowhere"_s);   // a scene the service does not know
        st.setProperty("mutualOnly", false);
        QVERIFY(!run(st.publishNow()));
        QCOMPARE(m_rig->store->toast(), std::optional<QString>(u"场景无效"_s));
        QCOMPARE(published.size(), 0);
        QCOMPARE(st.text(), u"留着"_s);
        QCOMPARE(st.scene(), u"nowhere"_s);
        QVERIFY(!st.mutualOnly());
        // URL and preview are both kept, so the user can correct the scene and publish again
        // without choosing the picture anew.
        QCOMPARE(st.media().size(), 1);
        QCOMPARE(st.previews().size(), 1);
        QVERIFY(!st.submitting());
        QVERIFY(st.canPublish());
    }

    // Pictures chosen together are encoded one after another with uploads
    // between them: the pick memory stays held until the last is encoded,
    // and nothing holds it once the batch is done.
    void picturesOfABatchKeepThePickMemory()
    {
        startSignedIn();
        useStore();
        ComposerState st;
        QList<int> holdsAtEachPicture;
        // Records the hold count each time a picture is added. The third entry is 0 because the
        // last picture is already encoded while its upload is still running.
        connect(&st, &ComposerState::picturesChanged, this,
                [&] { holdsAtEachPicture.append(PickMemory::instance().holds()); });
        QList<QUrl> three;
        for (int i = 0; i < 3; ++i)
            three.append(pictureFile(u"b%1.jpg"_s.arg(i), Qt::cyan));
        PickMemory::instance().hold(true); // the picker they were chosen in
        // Started while the picker's hold still stands, so the batch can take over without the
        // count falling to zero in between.
        auto adding = st.addPicturesNow(three);
        PickMemory::instance().release(); // it has answered
        run(std::move(adding));
        QCOMPARE(st.media().size(), 3);
        QCOMPARE(holdsAtEachPicture, QList<int>({1, 1, 0}));
        // Each hold must be matched by a release; a leftover one would show here and would also
        // affect later tests, as the instance is shared.
        QCOMPARE(PickMemory::instance().holds(), 0);
        PickMemory::instance().settle();
        QVERIFY(!PickMemory::instance().isReady());
    }

    void pictureLimits()
    {
        startSignedIn();
        useStore();
        ComposerState st;
        QCOMPARE(st.pickLimit(), 9);
        QCOMPARE(st.pictureCounter(), u"0/9"_s);
        QList<QUrl> three;
        for (int i = 0; i < 3; ++i)
            three.append(pictureFile(u"t%1.jpg"_s.arg(i), Qt::green));
        run(st.addPicturesNow(three));
        // The limit is the room left: 9 - 3 = 6.
        QCOMPARE(st.pickLimit(), 6);
        QList<QUrl> many;
        for (int i = 0; i < 8; ++i)
            many.append(pictureFile(u"m%1.jpg"_s.arg(i), Qt::yellow));
        // More files than room: only the first six are taken.
        run(st.addPicturesNow(many));
        QCOMPARE(st.media().size(), 9);
        // 3 + 6 uploads: the two files beyond the limit are dropped before they are sent.
        QCOMPARE(logged("POST", u"/api/upload"_s).size(), 9);
        QCOMPARE(st.pickLimit(), 0);
        QVERIFY(!st.addTileVisible());
        QCOMPARE(st.pictureCounter(), u"9/9"_s);
        // Index 8 is the ninth and last picture. Removing it leaves 0 to 7 valid, so the same
        // index is out of range when it is used again below.
        st.removePicture(8);
        QVERIFY(st.addTileVisible());
        QCOMPARE(st.pickLimit(), 1);
        QCOMPARE(st.pictureCounter(), u"8/9"_s);
        // Positions outside the lists change nothing.
        st.removePicture(8);
        st.removePicture(-1);
        QCOMPARE(st.media().size(), 8);
        QCOMPARE(st.previews().size(), 8);
    }

    // Four pictures and an unreadable file; the second upload fails.
    void uploadSequenceKeepsPicturesAligned()
    {
        startCanned();
        useStore();
        // Statuses count uploads, not files. The files are red, blue, green, unreadable, yellow;
        // the unreadable one is never sent, so the uploads are red 200, blue 500, green 200 and
        // yellow 200, the last one held.
        answerUploads({200, 500, 200, 200}, 3);
        AppState &s = *m_rig->store;
        ComposerState st;
        QStringList *toasts = collectToasts(s, &st);
        const QList<QColor> colours{Qt::red, Qt::blue, Qt::green, Qt::yellow};
        QList<QUrl> files;
        for (int i = 0; i < 4; ++i) {
            files.append(pictureFile(u"u%1.jpg"_s.arg(i), colours.at(i)));
            if (i == 2)
                files.append(unreadableFile());
        }
        st.setText(u"有字"_s);
        st.addPictures(files);
        QVERIFY(st.uploading());
        QVERIFY(!st.canPublish());
        // There is text to publish, so the running upload alone must stop this.
        QVERIFY(!run(st.publishNow()));
        // The fourth upload is held: three files handled, "发布" still off.
        QTRY_COMPARE(m_server->targets().count(kUpload), 4);
        QCOMPARE(st.media(), (QStringList{u"https://cdn.example/1.jpg"_s, u"https://cdn.example/3.jpg"_s}));
        QVERIFY(st.uploading());
        QVERIFY(!st.canPublish());
        m_server->release();
        QTRY_VERIFY(!st.uploading());
        QVERIFY(st.canPublish());

        QCOMPARE(st.media(), (QStringList{u"https://cdn.example/1.jpg"_s, u"https://cdn.example/3.jpg"_s,
                                          u"https://cdn.example/4.jpg"_s}));
        QCOMPARE(st.previews().size(), 3);
        const QList<QColor> shown{Qt::red, Qt::green, Qt::yellow};
        for (int i = 0; i < 3; ++i) {
            const QImage preview = st.previews().at(i);
            const QColor c = preview.pixelColor(preview.width() / 2, preview.height() / 2);
            // JPEG is lossy, so each channel may differ by less than 40. The middle pixel shows
            // whose preview it is: had blue's preview stayed after its failed upload, position 1
            // would be blue instead of green.
            QVERIFY2(qAbs(c.red() - shown.at(i).red()) < 40 && qAbs(c.green() - shown.at(i).green()) < 40
                         && qAbs(c.blue() - shown.at(i).blue()) < 40,
                     qPrintable(QStringLiteral("preview %1 is %2").arg(i).arg(c.name())));
        }
        // One toast, for the failed upload; the unreadable file is passed over without a message.
        QCOMPARE(*toasts, QStringList{u"图片上传失败：请求失败(500)"_s});
        // Four in all, so the failed upload is not tried again.
        QCOMPARE(m_server->targets().count(kUpload), 4);
    }

    void previewsStaySmall()
    {
        const QImage big = ComposerState::decodePreview(sampleJpeg({1600, 900}, Qt::red));
        // The shorter side, here the height, is brought down to the edge length and the longer one
        // stays at least as long, so the preview can fill a square tile.
        QCOMPARE(big.height(), ComposerState::kPreviewEdge);
        QVERIFY(big.width() >= ComposerState::kPreviewEdge);
        const QImage small = ComposerState::decodePreview(sampleJpeg({40, 30}, Qt::red));
        // A picture smaller than the edge is not enlarged.
        QCOMPARE(small.size(), QSize(40, 30));
        QVERIFY(ComposerState::decodePreview("not a picture").isNull());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestFeedFlows)
#include "tst_feed_flows.moc"
