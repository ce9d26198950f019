// The moments tab driven through the real window: the feed with its ranking
// and segments, a like, a comment, a post with a picture, the picture viewer
// and the report sheet, each sheet opened and closed twice.
#include "AppDriver.h"
#include <Palette.h>

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace AppDriver;

// Plays a user's clicks and keys into one signed-in window and checks the result in three places:
// the items on screen, the AppState store and the service's request log. The slots share the
// window, store and service, and Qt Test runs them in the order they are declared, so each starts
// from what the earlier ones left. The empty "mine" segment is checked before anything is
// published, and the picture and report slots work on the post that publishAPostWithAPicture put
// on top. A slot therefore has to leave its sheets closed and the feed on show.
class TestE2EFeed : public QObject
{
    Q_OBJECT

    VornService m_service;
    // Stands for the current directory until initTestCase points it at this test's screenshot
    // folder.
    QDir m_shots;
    // Holds the picture to be published. The folder goes away with the test object, so the file
    // outlives the slot that uploads it.
    QTemporaryDir m_files;
    // Null until initTestCase, and window() and store() dereference it unchecked. It is built on
    // m_service and declared after it, so it is destroyed first.
    std::unique_ptr<SignedInApp> m_app;

    QQuickWindow *window() const { return m_app->window(); }
    AppState *store() const { return m_app->store(); }
    void shoot(const QString &name) { AppDriver::shoot(window(), m_shots, name); }

    int requests(const QByteArray &method, const QString &path) const
    {
        // Counts over the whole log, which no slot here clears, so an exact count only holds for a
        // path that no earlier step requested.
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
        // List and cards are both mapped to scene coordinates, because their own coordinates have
        // different origins. A card that is only partly in view counts as shown.
        const QRectF view = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        for (QQuickItem *card : items(window(), "postCard")) {
            const QRectF r = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            if (view.intersects(r))
                shown.append(card);
        }
        // Sorted by height in the scene, so the order doesn't hang on how items() finds the cards.
        // Callers pair first() with the store's posts().first(), which needs the list at its top.
        std::sort(shown.begin(), shown.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return shown;
    }
    // Searches inside one card, since every card uses the same object names.
    QQuickItem *inCard(QQuickItem *card, const char *name) const { return find(card, QString::fromUtf8(name)); }

    bool sheetOpen(const char *name) const
    {
        // A sheet that doesn't exist and one that is hidden both count as closed, so the closing
        // helpers work either way.
        QQuickItem *page = item(window(), name);
        return page && page->isVisible();
    }

    void closeWithButton(const char *page, const char *button)
    {
        click(window(), item(window(), button));
        // Retried, because the sheet may take a few frames to go.
        QTRY_VERIFY(!sheetOpen(page));
    }
    void closeWithEscape(const char *page)
    {
        // The key goes to the window, not to a named sheet: what closes is whatever layer takes
        // Escape at that moment. `page` only says which one is expected to go.
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!sheetOpen(page));
    }

private slots:
    void initTestCase()
    {
        RunTimeWarnings::failOnAny();
        QVERIFY(m_files.isValid());
        QVERIFY(m_service.listen(0));
        // The app is built on the service, so the service has to be listening by now.
        m_app = std::make_unique<SignedInApp>(m_service);
        QVERIFY(m_app->started);
        m_shots = screensDir(u"tst_e2e_feed"_s);
        click(window(), item(window(), "tabButton_动态"));
        QTRY_VERIFY(showing(window(), "FeedPage"));
        // The slots read the top card straight away, so setup ends only when the feed has one.
        QTRY_VERIFY(!cardsOnScreen().isEmpty());
    }
    // Takes the app and its window down inside the run, while the service is still alive.
    void cleanupTestCase() { m_app.reset(); }

    void feedWithRanking()
    {
        QTRY_VERIFY(!items(window(), "rankingRow").isEmpty());
        const auto ranks = items(window(), "rankingRank");
        QCOMPARE(ranks.first()->property("text").toString(), u"1"_s);
        QVERIFY(!showing(window(), "rankingEmpty"));
        shoot(u"1-feed"_s);

        click(window(), item(window(), "segmentMine"));
        // Holds only while the signed-in user has no post, so this slot must stay ahead of
        // publishAPostWithAPicture.
        QTRY_VERIFY(showing(window(), "feedEmpty"));
        QCOMPARE(item(window(), "feedEmpty")->property("text").toString(), u"你还没有发过动态"_s);
        QVERIFY(cardsOnScreen().isEmpty());
        // The ranking stays on everyone's posts.
        QVERIFY(!items(window(), "rankingRow").isEmpty());
        shoot(u"2-feed-mine-empty"_s);
        // Back to everyone's posts: the later slots take their cards from this segment.
        click(window(), item(window(), "segmentSquare"));
        QTRY_VERIFY(!cardsOnScreen().isEmpty());
    }

    void likeAPost()
    {
        // A copy, not a reference, so the old `liked` is still there to compare with once the
        // store has changed.
        const Post first = store()->posts().first();
        const QString path = u"/api/daily/%1/like"_s.arg(first.id);
        QQuickItem *like = inCard(cardsOnScreen().first(), "likeButton");
        QVERIFY(like);
        // Two quick clicks: the second lands while the first like is on its way.
        click(window(), like);
        click(window(), like);
        QTRY_COMPARE(store()->posts().first().liked, !first.liked);
        // Waits for the button to be usable again, so the request count below is read after the
        // like has finished.
        QTRY_VERIFY(like->isEnabled());
        // If the second click had gone through as well, the log would hold two entries for this
        // path.
        QCOMPARE(requests("POST", path), 1);
        QCOMPARE(like->property("title").toString(), QString::number(store()->posts().first().likes));
        shoot(u"3-liked"_s);
    }

    void commentOnAPost()
    {
        int row = -1;
        // Stops at the first post open to comments; row stays -1 if there is none, which fails the
        // check below. The rest of the slot relies on row 0, as it works with the top card and
        // posts().first().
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
        // A third opening, to show that the sheet still works after both ways of closing it.
        click(window(), inCard(card, "commentButton"));
        QTRY_VERIFY(sheetOpen("CommentSheet"));
        QCOMPARE(item(window(), "commentPostText")->property("text").toString(), store()->posts().first().text);
        shoot(u"4-comment-sheet"_s);
        QVERIFY(!item(window(), "commentSend")->property("active").toBool());
        // The blanks around the text are deliberate: "  真好看 " goes in, and the stored comment is
        // expected to be "真好看".
        type(window(), "commentField", u"  真好看 "_s);
        QVERIFY(item(window(), "commentSend")->property("active").toBool());
        // Return in the field sends nothing.
        item(window(), "commentField")->forceActiveFocus();
        QTest::keyClick(window(), Qt::Key_Return);
        QVERIFY(sheetOpen("CommentSheet"));
        click(window(), item(window(), "commentSend"));
        QTRY_VERIFY(!sheetOpen("CommentSheet"));
        // The count is compared with the one taken before, so the seeded number of comments
        // doesn't matter.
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
            // The result is checked here, since a missing file would otherwise only show later as
            // a thumbnail that doesn't appear.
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
        // The text has five characters, hence 5 of 500.
        QCOMPARE(item(window(), "composerCounter")->property("text").toString(), u"5/500"_s);
        click(window(), item(window(), "sceneChip_travel"));
        // The picker's dialog belongs to the desktop; its answer goes where the dialog's would.
        QObject *st = item(window(), "ComposerSheet")->findChild<QObject *>(u"composerState"_s);
        QVERIFY(st);
        // invokeMethod returns false when no addPictures takes a QList<QUrl>, so a changed
        // signature fails here rather than at the thumbnail count.
        QVERIFY(QMetaObject::invokeMethod(st, "addPictures", Q_ARG(QList<QUrl>, {QUrl::fromLocalFile(file)})));
        QTRY_COMPARE(items(window(), "composerThumb").size(), 1);
        QTRY_VERIFY(item(window(), "composerPublish")->property("active").toBool());
        QCOMPARE(item(window(), "composerPictureCounter")->property("text").toString(), u"1/9"_s);
        shoot(u"7-composer-filled"_s);
        click(window(), item(window(), "composerPublish"));
        QTRY_VERIFY(!sheetOpen("ComposerSheet"));
        // The new post is expected at the front of the store's list; openAPicture and reportAPost
        // build on that.
        QTRY_COMPARE(store()->posts().first().text, u"傍晚的湖边"_s);
        QCOMPARE(store()->posts().first().scene, u"travel"_s);
        QCOMPARE(store()->posts().first().media.size(), 1);
        // Retried apart from the store check, as the cards may be rebuilt a little after the store
        // changes.
        QTRY_COMPARE(inCard(cardsOnScreen().first(), "postAuthor")->property("text").toString(),
                     store()->me()->nickname);
        shoot(u"8-published"_s);
    }

    // What a sheet covers stays drawn under the shade of the one over it,
    // with its content: the composer under the picture picker (wider than
    // the composer and nearly as tall) still shows where the picker leaves
    // it in sight, only darker, at every window size people use.
    void composerDrawnUnderThePicker_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1100x760") << QSize(1100, 760);
        QTest::newRow("1280x900") << QSize(1280, 900);
        QTest::newRow("960x640") << QSize(960, 640);
    }
    void composerDrawnUnderThePicker()
    {
        QFETCH(QSize, size);
        // Put back at the end, so each row and the later slots start from the same window size.
        const QSize sizeBefore = window()->size();
        window()->resize(size);
        QTRY_COMPARE(window()->size(), size);
        QQuickItem *publish = item(window(), "publishButton");
        const QRectF inWindow = QRectF(QPointF(), window()->size());
        // The window can report its new size before its content is laid out again. The click aims
        // at the button's centre, so that point has to be inside first.
        QTRY_VERIFY(inWindow.contains(publish->mapToScene(QPointF(publish->width() / 2, publish->height() / 2))));
        settle(sceneRoot(window()));
        click(window(), publish);
        QTRY_VERIFY(sheetOpen("ComposerSheet"));
        QQuickItem *composer = item(window(), "ComposerSheet");
        settle(sceneRoot(window()));
        // The composer without the picker over it. The second shot is taken at the same window
        // size, so pixel (x, y) means the same spot in both.
        const QImage before = window()->grabWindow();
        click(window(), item(window(), "composerAdd"));
        QTRY_VERIFY(sheetOpen("picturePicker"));
        QQuickItem *picker = item(window(), "picturePicker");
        // Looked up afresh on each try, since the item may not exist yet when the picker opens.
        QTRY_VERIFY(item(window(), "pickerCount") && item(window(), "pickerCount")->isVisible());
        settle(sceneRoot(window()));
        const QImage after = window()->grabWindow();
        // The shot is read at every standard size; other sizes are kept as
        // drawn.
        if (size == sizeBefore)
            shoot(u"6-composer-under-picker"_s);
        else
            after.save(m_shots.filePath(u"6-composer-under-picker-%1x%2.png"_s.arg(size.width()).arg(size.height())));

        // The composer's sheet is the popup's frame around the page; the
        // picker hides its middle, so its strips above and below are read,
        // kept clear of the rounded corners.
        const qreal scale = after.width() / qreal(window()->width());
        const QRectF page = composer->mapRectToScene(QRectF(0, 0, composer->width(), composer->height()));
        // Climbs from the page to the ancestor named sheetFrame; ends null if there is none, which
        // the check below catches.
        QQuickItem *frame = composer;
        while (frame && frame->objectName() != u"sheetFrame"_s)
            frame = frame->parentItem();
        QVERIFY(frame);
        const QRectF sheet = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        // The part of the composer that can be seen at all: inside the page, the frame and the
        // window.
        const QRectF shown = page & sheet & QRectF(QPointF(), window()->size());
        const QRectF hidden = picker->mapRectToScene(QRectF(0, 0, picker->width(), picker->height()));
        const qreal edge = 14;
        const QList<QRectF> strips = {
            QRectF(QPointF(shown.left() + edge, shown.top() + edge), QPointF(shown.right() - edge, hidden.top())),
            QRectF(QPointF(shown.left() + edge, hidden.bottom()), QPointF(shown.right() - edge, shown.bottom() - edge)),
        };
        // Faults are collected instead of failing at once, so the sheets get closed and the size
        // restored before the verdict.
        QStringList faults;
        int read = 0;
        for (const QRectF &strip : strips) {
            // A strip can come out negative: with the page's top at 100 and the picker's at 90 it
            // would run from 114 to 90, a height of -24, and is skipped.
            if (strip.height() <= 0 || strip.width() <= 0)
                continue;
            // Strips are in scene units, the shots in device pixels. At a scale of 2, a strip at
            // 14,14 of 800x60 becomes 28,28 of 1600x120. Rounding goes outwards, so the result is
            // clipped to the image.
            const QRect px = QRectF(strip.topLeft() * scale, strip.size() * scale).toAlignedRect() & after.rect();
            if (px.width() < 20 || px.height() < 20)
                continue;
            // Each pixel keeps its place in the light order it had before:
            // the lightness under the shade follows the lightness without it.
            double n = 0, sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            // One pass gathers the sums from which both variances and the covariance are worked
            // out, with a for after and b for before.
            for (int y = px.top(); y <= px.bottom(); ++y) {
                for (int x = px.left(); x <= px.right(); ++x) {
                    const double b = QColor(before.pixel(x, y)).lightness();
                    const double a = QColor(after.pixel(x, y)).lightness();
                    n += 1;
                    sa += a;
                    sb += b;
                    saa += a * a;
                    sbb += b * b;
                    sab += a * b;
                }
            }
            const double varB = sbb / n - (sb / n) * (sb / n);
            const double varA = saa / n - (sa / n) * (sa / n);
            // Lightness runs from 0 to 255, so this drops strips whose spread before was under 10.
            // Without contrast a correlation says nothing.
            if (varB < 100) // nothing but background there
                continue;
            ++read;
            const double covariance = sab / n - (sa / n) * (sb / n);
            // Lightness 40 and 240 dimmed to 20 and 120 gives variances 10000 and 2500 and
            // covariance 5000, so 5000 / 5000 = 1: even dimming keeps the full correlation. A
            // strip gone flat has varA 0 and counts as 0, which is reported.
            const double correlation = varA > 0 ? covariance / std::sqrt(varA * varB) : 0;
            if (correlation <= 0.8)
                faults.append(u"composer at %1,%2 %3x%4 not drawn under the picker (correlation %5)"_s
                                  .arg(px.x()).arg(px.y()).arg(px.width()).arg(px.height()).arg(correlation));
            // Darker than before: the picker's shade lies over it.
            if (sa >= sb)
                faults.append(u"composer at %1,%2 not dimmed"_s.arg(px.x()).arg(px.y()));
        }
        // Without this the test would pass when every strip had been skipped.
        if (read == 0)
            faults.append(u"no part of the composer in sight beside the picker"_s);
        // Nothing of either sheet leaves the window.
        if (!inWindow.contains(hidden) || !inWindow.contains(sheet))
            faults.append(u"a sheet leaves the window"_s);

        closeWithEscape("picturePicker");
        // One Escape must close the picker alone; the composer below needs its own.
        QVERIFY(sheetOpen("ComposerSheet"));
        closeWithEscape("ComposerSheet");
        window()->resize(sizeBefore);
        QTRY_COMPARE(window()->size(), sizeBefore);
        // Comes last, with the window back to its old state, and prints the faults one per line.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void openAPicture()
    {
        QQuickItem *card = cardsOnScreen().first();
        // The top card is the post published with a picture earlier, so it has one to open.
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
            // Fetched again each round, so the click doesn't depend on the card from the round
            // before.
            QQuickItem *card = cardsOnScreen().first();
            const QPointF at = card->mapToScene(QPointF(card->width() / 2, 20));
            QTest::mouseClick(window(), Qt::RightButton, {}, at.toPoint());
            QQuickItem *entry = nullptr;
            // The assignment inside the condition is meant: once the check passes, entry holds the
            // visible menu item clicked below.
            QTRY_VERIFY((entry = item(window(), "reportPostItem")) && entry->isVisible());
            if (round == 0) {
                // Drawn from the palette, not as the style's white box with a black border.
                QQuickItem *box = item(window(), "kitMenuBackground");
                QVERIFY(box);
                // rgb() leaves the alpha out, so only the colour itself is compared.
                QCOMPARE(box->property("color").value<QColor>().rgb(), Palette::card().rgb());
                // `border` is a grouped property, an object of its own, so its colour is read
                // through that object.
                QCOMPARE(box->property("border").value<QObject *>()->property("color").value<QColor>().rgb(),
                         Palette::line().rgb());
                shoot(u"10-post-menu"_s);
            }
            click(window(), entry);
            QTRY_VERIFY(sheetOpen("reportReasonSheet"));
            QQuickItem *sheet = item(window(), "reportReasonSheet");
            QCOMPARE(sheet->property("kind").toString(), u"post"_s);
            QCOMPARE(sheet->property("targetId").toLongLong(), store()->posts().first().id);
            // The post on top is the user's own, so the name handed to the sheet is their
            // nickname.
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

// The class with Q_OBJECT lives in this .cpp, so the moc include has to stay below it.
QTEST_MAIN(TestE2EFeed)
#include "tst_e2e_feed.moc"
