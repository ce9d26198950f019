// The moments tab driven through the real window: the feed with its ranking
// and segments, a like, a comment, a post with a picture, the picture viewer
// and the report sheet, each sheet opened and closed twice.
#include "AppDriver.h"
#include <Palette.h>

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace AppDriver;

class TestE2EFeed : public QObject
{
    Q_OBJECT

    VornService m_service;
    QDir m_shots;
    QTemporaryDir m_files;
    std::unique_ptr<SignedInApp> m_app;

    QQuickWindow *window() const { return m_app->window(); }
    AppState *store() const { return m_app->store(); }
    void shoot(const QString &name) { AppDriver::shoot(window(), m_shots, name); }

    int requests(const QByteArray &method, const QString &path) const
    {
        int n = 0;
        for (const LoggedRequest &r : m_service.requestLog())
            n += (r.method == method && r.path == path) ? 1 : 0;
        return n;
    }

    // The cards on screen, top first.
    QList<QQuickItem *> cardsOnScreen() const
    {
        QList<QQuickItem *> shown;
        QQuickItem *list = item(window(), "feedList");
        const QRectF view = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        for (QQuickItem *card : items(window(), "postCard")) {
            const QRectF r = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            if (view.intersects(r))
                shown.append(card);
        }
        std::sort(shown.begin(), shown.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return shown;
    }
    QQuickItem *inCard(QQuickItem *card, const char *name) const { return find(card, QString::fromUtf8(name)); }

    bool sheetOpen(const char *name) const
    {
        QQuickItem *page = item(window(), name);
        return page && page->isVisible();
    }

    void closeWithButton(const char *page, const char *button)
    {
        click(window(), item(window(), button));
        QTRY_VERIFY(!sheetOpen(page));
    }
    void closeWithEscape(const char *page)
    {
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!sheetOpen(page));
    }

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QVERIFY(m_files.isValid());
        QVERIFY(m_service.listen(0));
        m_app = std::make_unique<SignedInApp>(m_service);
        QVERIFY(m_app->started);
        m_shots = screensDir(u"tst_e2e_feed"_s);
        click(window(), item(window(), "tabButton_动态"));
        QTRY_VERIFY(showing(window(), "FeedPage"));
        QTRY_VERIFY(!cardsOnScreen().isEmpty());
    }
    void cleanupTestCase() { m_app.reset(); }

    void feedWithRanking()
    {
        QTRY_VERIFY(!items(window(), "rankingRow").isEmpty());
        const auto ranks = items(window(), "rankingRank");
        QCOMPARE(ranks.first()->property("text").toString(), u"1"_s);
        QVERIFY(!showing(window(), "rankingEmpty"));
        shoot(u"1-feed"_s);

        click(window(), item(window(), "segmentMine"));
        QTRY_VERIFY(showing(window(), "feedEmpty"));
        QCOMPARE(item(window(), "feedEmpty")->property("text").toString(), u"你还没有发过动态"_s);
        QVERIFY(cardsOnScreen().isEmpty());
        // The ranking stays on everyone's posts.
        QVERIFY(!items(window(), "rankingRow").isEmpty());
        shoot(u"2-feed-mine-empty"_s);
        click(window(), item(window(), "segmentSquare"));
        QTRY_VERIFY(!cardsOnScreen().isEmpty());
    }

    void likeAPost()
    {
        const Post first = store()->posts().first();
        const QString path = u"/api/daily/%1/like"_s.arg(first.id);
        QQuickItem *like = inCard(cardsOnScreen().first(), "likeButton");
        QVERIFY(like);
        // Two quick clicks: the second lands while the first like is on its way.
        click(window(), like);
        click(window(), like);
        QTRY_COMPARE(store()->posts().first().liked, !first.liked);
        QTRY_VERIFY(like->isEnabled());
        QCOMPARE(requests("POST", path), 1);
        QCOMPARE(like->property("title").toString(), QString::number(store()->posts().first().likes));
        shoot(u"3-liked"_s);
    }

    void commentOnAPost()
    {
        int row = -1;
        for (int i = 0; i < store()->posts().size() && row < 0; ++i) {
            if (store()->posts().at(i).canComment)
                row = i;
        }
        QCOMPARE(row, 0);   // the newest seeded post is open to everyone
        const qint64 before = store()->posts().first().commentCount;
        QQuickItem *card = cardsOnScreen().first();
        // Open and close it twice first: with its button, then with Escape.
        for (int round = 0; round < 2; ++round) {
            click(window(), inCard(card, "commentButton"));
            QTRY_VERIFY(sheetOpen("CommentSheet"));
            if (round == 0)
                closeWithButton("CommentSheet", "commentClose");
            else
                closeWithEscape("CommentSheet");
        }
        click(window(), inCard(card, "commentButton"));
        QTRY_VERIFY(sheetOpen("CommentSheet"));
        QCOMPARE(item(window(), "commentPostText")->property("text").toString(), store()->posts().first().text);
        shoot(u"4-comment-sheet"_s);
        QVERIFY(!item(window(), "commentSend")->property("active").toBool());
        type(window(), "commentField", u"  真好看 "_s);
        QVERIFY(item(window(), "commentSend")->property("active").toBool());
        // Return in the field sends nothing.
        item(window(), "commentField")->forceActiveFocus();
        QTest::keyClick(window(), Qt::Key_Return);
        QVERIFY(sheetOpen("CommentSheet"));
        click(window(), item(window(), "commentSend"));
        QTRY_VERIFY(!sheetOpen("CommentSheet"));
        QTRY_COMPARE(store()->posts().first().commentCount, before + 1);
        QCOMPARE(store()->posts().first().comments.last().text, u"真好看"_s);
        shoot(u"5-commented"_s);
    }

    void publishAPostWithAPicture()
    {
        const QString file = m_files.filePath(u"sunset.jpg"_s);
        {
            QImage picture(320, 240, QImage::Format_RGB32);
            picture.fill(QColor(0xE0, 0x8A, 0x5A));
            QVERIFY(picture.save(file, "JPEG"));
        }
        for (int round = 0; round < 2; ++round) {
            click(window(), item(window(), "publishButton"));
            QTRY_VERIFY(sheetOpen("ComposerSheet"));
            if (round == 0)
                closeWithButton("ComposerSheet", "composerClose");
            else
                closeWithEscape("ComposerSheet");
        }
        click(window(), item(window(), "publishButton"));
        QTRY_VERIFY(sheetOpen("ComposerSheet"));
        shoot(u"6-composer"_s);
        QVERIFY(!item(window(), "composerPublish")->property("active").toBool());
        item(window(), "composerText")->setProperty("text", u"傍晚的湖边"_s);
        QCOMPARE(item(window(), "composerCounter")->property("text").toString(), u"5/500"_s);
        click(window(), item(window(), "sceneChip_travel"));
        // The picker's dialog belongs to the desktop; its answer goes where the dialog's would.
        QObject *st = item(window(), "ComposerSheet")->findChild<QObject *>(u"composerState"_s);
        QVERIFY(st);
        QVERIFY(QMetaObject::invokeMethod(st, "addPictures", Q_ARG(QList<QUrl>, {QUrl::fromLocalFile(file)})));
        QTRY_COMPARE(items(window(), "composerThumb").size(), 1);
        QTRY_VERIFY(item(window(), "composerPublish")->property("active").toBool());
        QCOMPARE(item(window(), "composerPictureCounter")->property("text").toString(), u"1/9"_s);
        shoot(u"7-composer-filled"_s);
        click(window(), item(window(), "composerPublish"));
        QTRY_VERIFY(!sheetOpen("ComposerSheet"));
        QTRY_COMPARE(store()->posts().first().text, u"傍晚的湖边"_s);
        QCOMPARE(store()->posts().first().scene, u"travel"_s);
        QCOMPARE(store()->posts().first().media.size(), 1);
        QTRY_COMPARE(inCard(cardsOnScreen().first(), "postAuthor")->property("text").toString(),
                     store()->me()->nickname);
        shoot(u"8-published"_s);
    }

    void openAPicture()
    {
        QQuickItem *card = cardsOnScreen().first();
        QQuickItem *picture = inCard(card, "postPicture");
        QVERIFY(picture);
        for (int round = 0; round < 2; ++round) {
            click(window(), picture);
            QTRY_VERIFY(sheetOpen("imageViewerSheet"));
            QCOMPARE(item(window(), "imageViewerSheet")->property("url").toString(), store()->posts().first().media.first());
            if (round == 0) {
                shoot(u"9-picture-viewer"_s);
                closeWithButton("imageViewerSheet", "viewerClose");
            } else {
                closeWithEscape("imageViewerSheet");
            }
        }
    }

    void reportAPost()
    {
        for (int round = 0; round < 2; ++round) {
            QQuickItem *card = cardsOnScreen().first();
            const QPointF at = card->mapToScene(QPointF(card->width() / 2, 20));
            QTest::mouseClick(window(), Qt::RightButton, {}, at.toPoint());
            QQuickItem *entry = nullptr;
            QTRY_VERIFY((entry = item(window(), "reportPostItem")) && entry->isVisible());
            if (round == 0) {
                // Drawn from the palette, not as the style's white box with a black border.
                QQuickItem *box = item(window(), "kitMenuBackground");
                QVERIFY(box);
                QCOMPARE(box->property("color").value<QColor>().rgb(), Palette::card().rgb());
                QCOMPARE(box->property("border").value<QObject *>()->property("color").value<QColor>().rgb(),
                         Palette::line().rgb());
                shoot(u"10-post-menu"_s);
            }
            click(window(), entry);
            QTRY_VERIFY(sheetOpen("reportReasonSheet"));
            QQuickItem *sheet = item(window(), "reportReasonSheet");
            QCOMPARE(sheet->property("kind").toString(), u"post"_s);
            QCOMPARE(sheet->property("targetId").toLongLong(), store()->posts().first().id);
            QCOMPARE(sheet->property("targetName").toString(), store()->me()->nickname);
            if (round == 0) {
                shoot(u"11-report-sheet"_s);
                closeWithButton("reportReasonSheet", "subPageClose");
            } else {
                closeWithEscape("reportReasonSheet");
            }
        }
    }
};

QTEST_MAIN(TestE2EFeed)
#include "tst_e2e_feed.moc"
