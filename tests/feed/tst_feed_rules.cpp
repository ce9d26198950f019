// What the feed shows of the loaded posts, as plain functions and list rows:
// the gift ranking, the 我的 segment, the card's derived texts and the rows
// that keep their place across reloads.
#include <FeedRules.h>
#include <PostListModel.h>
#include <PostText.h>

#include <KeyedCases.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// Lets a test table carry an optional profile in a column. The macro has to stand outside any
// namespace and ahead of the column that uses the type.
Q_DECLARE_METATYPE(std::optional<Profile>)

namespace {

// Age 0 and an empty city are the values for "not given", which metaLine() relies on.
Profile person(qint64 id, const QString &name, qint64 age = 0, const QString &city = QString())
{
    Profile p;
    p.id = id;
    p.nickname = name;
    p.age = age;
    p.city = city;
    return p;
}

// Builds a post with just the fields the rules look at. The default text keeps a row from being
// taken for a pictures-only post; pass QString() to get one.
Post post(qint64 id, qint64 gifts, std::optional<Profile> author, const QString &text = u"文字"_s)
{
    Post p;
    p.id = id;
    p.giftCount = gifts;
    p.author = std::move(author);
    p.text = text;
    return p;
}

// Reduces posts to their ids, so a comparison covers both selection and order.
QList<qint64> idsOf(const QList<Post> &posts)
{
    QList<qint64> ids;
    for (const Post &p : posts)
        ids.append(p.id);
    return ids;
}

} // namespace

// Checks the feed's display rules on posts built by hand, with no store or server. FeedRules picks
// and orders posts, PostText turns one post into the texts of its card, and both are called as
// plain functions, mostly from data tables. PostListModel is checked through the signals it emits
// as one list replaces another, because a view keeps its place only if rows are moved, inserted
// and changed rather than reset.
class TestFeedRules : public QObject
{
    Q_OBJECT

private slots:
    void ranking_data()
    {
        // Position i in the list becomes the post with id i + 1, so the expected ids are feed
        // positions counted from 1.
        QTest::addColumn<QList<qint64>>("gifts");   // per post, ids 1.. in feed order
        QTest::addColumn<QList<qint64>>("expected");
        // Posts 1 and 3 tie at 5 and keep their feed order, post 2 follows with 2, and post 4 is
        // cut because the ranking stops at three.
        QTest::newRow("A5 B2 C5 D1 -> A C B") << QList<qint64>{5, 2, 5, 1} << QList<qint64>{1, 3, 2};
        // Four posts tie for three places: the earliest three are taken and post 5 is left out. A
        // sort that does not keep ties in order would break this.
        QTest::newRow("ties keep feed order") << QList<qint64>{1, 3, 3, 3, 3} << QList<qint64>{2, 3, 4};
        // Posts without gifts are left out even when there is room for them.
        QTest::newRow("two gifted") << QList<qint64>{0, 4, 0, 2} << QList<qint64>{2, 4};
        QTest::newRow("none with gifts") << QList<qint64>{0, 0, 0} << QList<qint64>{};
        QTest::newRow("negative counts are not gifts") << QList<qint64>{-3, 1} << QList<qint64>{2};
        QTest::newRow("empty feed") << QList<qint64>{} << QList<qint64>{};
    }
    void ranking()
    {
        QFETCH(QList<qint64>, gifts);
        QFETCH(QList<qint64>, expected);
        QList<Post> posts;
        for (int i = 0; i < gifts.size(); ++i)
            posts.append(post(i + 1, gifts.at(i), person(100 + i, u"某人"_s)));
        QCOMPARE(idsOf(FeedRules::ranking(posts)), expected);
    }

    void rankingRowTexts_data()
    {
        QTest::addColumn<Post>("post");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("count");
        QTest::newRow("plain") << post(1, 5, person(2, u"小林"_s), u"晚霞"_s) << u"小林"_s << u"晚霞"_s << u"5 件"_s;
        // The placeholder depends on the empty text alone; the post in this row has no media.
        QTest::newRow("pictures only") << post(1, 2, person(2, u"小林"_s), QString()) << u"小林"_s
                                       << u"（图片动态）"_s << u"2 件"_s;
        // Without an author the fallback name is used, and the count is written without group
        // separators.
        QTest::newRow("no author") << post(1, 12345, std::nullopt) << u"Vorn 用户"_s << u"文字"_s << u"12345 件"_s;
        // An author with an empty nickname is still an author: the name stays empty and the
        // fallback is not used.
        QTest::newRow("author without nickname") << post(1, 1, person(2, QString())) << QString() << u"文字"_s
                                                 << u"1 件"_s;
    }
    void rankingRowTexts()
    {
        // This variable hides the helper post() for the rest of the function.
        QFETCH(Post, post);
        QTEST(FeedRules::rankName(post), "name");
        QTEST(FeedRules::rankText(post), "text");
        QTEST(FeedRules::rankCount(post), "count");
    }

    void mineSegment_data()
    {
        QTest::addColumn<std::optional<Profile>>("me");
        QTest::addColumn<int>("segment");
        QTest::addColumn<QList<qint64>>("expected");
        // Posts 1..4: by user 7, no author, by user 9, by user 7.
        QTest::newRow("广场: everything") << std::optional<Profile>(person(7, u"我"_s)) << 0
                                         << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("我的: own posts in order") << std::optional<Profile>(person(7, u"我"_s)) << 1
                                                 << QList<qint64>{1, 4};
        // A post without an author is treated as if its author's id were 0, so it matches a user
        // whose id is 0.
        QTest::newRow("我的 as user 0: the authorless post") << std::optional<Profile>(person(0, u"我"_s)) << 1
                                                            << QList<qint64>{2};
        QTest::newRow("我的 with no posts") << std::optional<Profile>(person(8, u"我"_s)) << 1 << QList<qint64>{};
        // With no user there is nobody to own a post, so the segment is empty; this must not act
        // like user 0 in the row above.
        QTest::newRow("我的 signed out") << std::optional<Profile>() << 1 << QList<qint64>{};
        QTest::newRow("广场 signed out") << std::optional<Profile>() << 0 << QList<qint64>{1, 2, 3, 4};
    }
    void mineSegment()
    {
        QFETCH(std::optional<Profile>, me);
        QFETCH(int, segment);
        QFETCH(QList<qint64>, expected);
        // Post 2 has 4 gifts and post 3 has 2, so the ranking checked below is 2, 3 in each row,
        // although neither post belongs to user 7.
        const QList<Post> posts{post(1, 0, person(7, u"我"_s)), post(2, 4, std::nullopt), post(3, 2, person(9, u"她"_s)),
                                post(4, 0, person(7, u"我"_s))};
        QCOMPARE(idsOf(FeedRules::segmentPosts(posts, me, segment)), expected);
        // The ranking ranks everyone's posts whatever the segment.
        QCOMPARE(idsOf(FeedRules::ranking(posts)), (QList<qint64>{2, 3}));
    }

    void emptyTexts()
    {
        QCOMPARE(FeedRules::emptyText(0), u"广场还很安静"_s);
        QCOMPARE(FeedRules::emptyText(1), u"你还没有发过动态"_s);
        QCOMPARE(FeedRules::rankingEmptyText(), u"今天还没有人收到礼物，第一个被你送礼物的人会出现在这里"_s);
    }

    void metaLine_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QStringList>("items");
        // The line has three places in each case: age, city, time. A missing age or city leaves an
        // empty string, so the time stays third.
        QTest::newRow("age 0, no city") << qint64(0) << QString() << QStringList{QString(), QString(), u"2024-05-01"_s};
        QTest::newRow("age 0, 杭州") << qint64(0) << u"杭州"_s << QStringList{QString(), u"杭州"_s, u"2024-05-01"_s};
        QTest::newRow("age 27, no city") << qint64(27) << QString() << QStringList{u"27 岁"_s, QString(), u"2024-05-01"_s};
        QTest::newRow("age 27, 杭州") << qint64(27) << u"杭州"_s << QStringList{u"27 岁"_s, u"杭州"_s, u"2024-05-01"_s};
    }
    void metaLine()
    {
        QFETCH(qint64, age);
        QFETCH(QString, city);
        QFETCH(QStringList, items);
        Post p = post(1, 0, person(2, u"小林"_s, age, city));
        // The time text goes into the line as it is, without being formatted here.
        p.whenText = u"2024-05-01"_s;
        QCOMPARE(PostText::metaItems(p), items);
    }

    void cardWithoutAuthor()
    {
        Post p = post(1, 0, std::nullopt);
        p.whenText = u"2024-05-01"_s;
        QCOMPARE(PostText::name(p), u"Vorn 用户"_s);
        QCOMPARE(PostText::avatarUrl(p), QString());
        QCOMPARE(PostText::metaItems(p), (QStringList{QString(), QString(), u"2024-05-01"_s}));
        // A missing author gives different words by use: the card shows the fallback user name,
        // while the report speaks of the post.
        QCOMPARE(PostText::reportName(p), u"动态"_s);
        p.author = person(2, u"小林"_s);
        QCOMPARE(PostText::reportName(p), u"小林"_s);
        // With an empty nickname both texts stay empty, since the fallbacks are tied to a missing
        // author and not to a missing name.
        p.author = person(2, QString());
        QCOMPARE(PostText::name(p), QString());
        QCOMPARE(PostText::reportName(p), QString());
    }

    void cardTexts_data()
    {
        QTest::addColumn<qint64>("score");
        QTest::addColumn<QString>("label");
        QTest::addColumn<qint64>("comments");
        QTest::addColumn<qint64>("gifts");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("commentLabel");
        QTest::addColumn<QString>("giftText");
        // An empty label leaves the space after the score in the pill. With no comments the button
        // shows its word instead of 0, and with no gifts the gift text is empty.
        QTest::newRow("86 without label") << qint64(86) << QString() << qint64(0) << qint64(0) << u"86 "_s << u"回应"_s
                                          << QString();
        QTest::newRow("86 灵魂契合") << qint64(86) << u"灵魂契合"_s << qint64(12) << qint64(3) << u"86 灵魂契合"_s
                                    << u"12"_s << u"礼物 3"_s;
        // A score of 0 hides the pill even though a label is set.
        QTest::newRow("score 0: no pill") << qint64(0) << u"灵魂契合"_s << qint64(1) << qint64(1) << QString() << u"1"_s
                                          << u"礼物 1"_s;
        QTest::newRow("large counts ungrouped") << qint64(1) << u"x"_s << qint64(12345) << qint64(10000) << u"1 x"_s
                                                << u"12345"_s << u"礼物 10000"_s;
    }
    void cardTexts()
    {
        QFETCH(qint64, score);
        QFETCH(QString, label);
        QFETCH(qint64, comments);
        QFETCH(qint64, gifts);
        Post p = post(1, gifts, person(2, u"小林"_s));
        p.compatScore = score;
        p.compatLabel = label;
        p.commentCount = comments;
        QTEST(PostText::pill(p), "pill");
        QTEST(PostText::commentLabel(p), "commentLabel");
        QTEST(PostText::gifts(p), "giftText");
    }

    void likeLook()
    {
        Post p = post(1, 0, std::nullopt);
        QCOMPARE(PostText::likeIcon(p), u"heart"_s);
        // Unlike the comment button, the like button does show a zero.
        QCOMPARE(PostText::likeCount(p), u"0"_s);
        QCOMPARE(PostText::likeName(p), u"赞 0 Vorn 用户"_s);
        // The flag switches both the icon and the first word of the spoken name; the count is the
        // post's own figure and is not derived from the flag.
        p.liked = true;
        p.likes = 1024;
        QCOMPARE(PostText::likeIcon(p), u"heart.fill"_s);
        QCOMPARE(PostText::likeCount(p), u"1024"_s);
        QCOMPARE(PostText::likeName(p), u"已赞 1024 Vorn 用户"_s);
    }

    // Every card has the two buttons: a reader hears whose post each acts on.
    void buttonsSayWhose_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<bool>("liked");
        QTest::addColumn<qint64>("comments");
        QTest::addColumn<QString>("likeName");
        QTest::addColumn<QString>("commentName");
        // With no comments the number is left out of the spoken name, as it is on the button.
        QTest::newRow("no comment") << u"小林"_s << false << qint64(0) << u"赞 3 小林"_s << u"回应 小林"_s;
        QTest::newRow("liked, comments") << u"小林"_s << true << qint64(12) << u"已赞 3 小林"_s << u"回应 12 小林"_s;
        // An empty nickname must not leave a space at the end of the name.
        QTest::newRow("empty nickname") << QString() << false << qint64(1) << u"赞 3"_s << u"回应 1"_s;
    }
    void buttonsSayWhose()
    {
        QFETCH(QString, author);
        QFETCH(bool, liked);
        QFETCH(qint64, comments);
        Post p = post(1, 0, person(2, author));
        // The same in each row, so the like names differ only by the flag and the author.
        p.likes = 3;
        p.liked = liked;
        p.commentCount = comments;
        QTEST(PostText::likeName(p), "likeName");
        QTEST(PostText::commentName(p), "commentName");
    }

    void firstThreePictures_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("three") << 3 << 3;
        // Pictures past the third are not given a cell on the card.
        QTest::newRow("five") << 5 << 3;
    }
    void firstThreePictures()
    {
        QFETCH(int, count);
        QFETCH(int, shown);
        Post p;
        for (int i = 1; i <= count; ++i)
            p.media.append(u"https://h/%1.jpg"_s.arg(i));
        const QStringList cells = PostText::pictures(p);
        QCOMPARE(cells.size(), shown);
        // Compares the addresses too: the cells have to be the first ones, in the post's order.
        QCOMPARE(cells, p.media.mid(0, shown));
    }

    void showAllLine_data()
    {
        QTest::addColumn<int>("comments");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("line");
        // The line appears when more comments are counted than came with the post, and it gives
        // the total, not the number still to load.
        QTest::newRow("none came, 3 counted") << 0 << qint64(3) << u"查看全部 3 条"_s;
        QTest::newRow("2 of 12") << 2 << qint64(12) << u"查看全部 12 条"_s;
        QTest::newRow("all came") << 2 << qint64(2) << QString();
        // The count can lag behind the comments that came: 3 came and 1 is counted, so there is
        // nothing more to offer.
        QTest::newRow("more came than counted") << 3 << qint64(1) << QString();
        QTest::newRow("none at all") << 0 << qint64(0) << QString();
    }
    void showAllLine()
    {
        QFETCH(int, comments);
        QFETCH(qint64, count);
        Post p;
        p.commentCount = count;
        // Only the number of comments matters here, so empty ones will do.
        for (int i = 0; i < comments; ++i)
            p.comments.append(Comment{});
        QTEST(PostText::showAll(p), "line");
    }

    void commentAuthor()
    {
        Comment c;
        // A comment whose author name was never set gets the same fallback name as a post without
        // an author.
        QCOMPARE(PostText::commentAuthor(c), u"Vorn 用户"_s);
        QCOMPARE(PostText::commentAvatar(c), QString());
        c.authorName = u"阿青"_s;
        c.authorAvatar = u"https://cdn/a.png"_s;
        QCOMPARE(PostText::commentAuthor(c), u"阿青"_s);
        QCOMPARE(PostText::commentAvatar(c), u"https://cdn/a.png"_s);
    }

    // A reload that brings the same posts with a new like count changes one
    // row in place: no reset, no removal, so the list keeps its place.
    void rowsKeepTheirPlace()
    {
        PostListModel model;
        // Checks the model's own consistency at each change and reports a breach as a test
        // failure. It is attached before the first load so that the load is covered too.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<Post> posts{post(1, 0, std::nullopt), post(2, 0, std::nullopt), post(3, 0, std::nullopt)};
        model.setPosts(posts);
        QCOMPARE(model.rowCount(), 3);

        // The spies are made after the first load, so its insertions are not counted. Apart from
        // `changed`, they are not cleared, and their counts run on to the end of the test.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // Two fields change on one post, yet one dataChanged for row 1 is expected: the rows are
        // compared by post, not by field.
        posts[1].liked = true;
        posts[1].likes = 1;
        model.setPosts(posts);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(model.data(model.index(1), PostListModel::LikeCountRole).toString(), u"1"_s);
        QCOMPARE(model.data(model.index(1), PostListModel::LikeIconRole).toString(), u"heart.fill"_s);

        // The same list again announces nothing.
        changed.clear();
        // Equal content must stay silent, or each reload would make the view redraw its cards.
        model.setPosts(posts);
        QCOMPARE(changed.size(), 0);

        // A shorter list removes only the rows past its end; a longer one adds at the end.
        model.setPosts(posts.mid(0, 2));
        // One signal for the one row past the new end; the two rows before it stay.
        QCOMPARE(removed.size(), 1);
        QCOMPARE(model.rowCount(), 2);
        model.setPosts(posts);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(model.rowCount(), 3);
        // Covers all the loads since the spies were made, the shorter and the longer list
        // included.
        QCOMPARE(reset.size(), 0);
    }

    // Rows follow their posts: a post that moves is a moved row, a new one an
    // inserted row, and only a post's own change is a changed row.
    void rowsFollowTheirPosts_data() { KeyedCases::addRows(); }
    // Runs the shared list cases against this model by giving them a way to load codes and to read
    // a row's key and content back.
    void rowsFollowTheirPosts()
    {
        PostListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto load = [&](const QString &codes) {
            QList<Post> posts;
            // The first character of a code becomes the post's id and the whole code its text.
            // Codes with the same first character are thus the same post, and a different
            // remainder is a change to it. A code must not be empty.
            for (const QString &c : KeyedCases::codes(codes))
                posts.append(post(c.at(0).unicode(), 0, std::nullopt, c));
            model.setPosts(posts);
        };
        auto postAt = [&](int row) { return model.data(model.index(row), PostListModel::PostRole).value<Post>(); };
        // The key reader undoes the mapping in load: 'A' was stored as id 65 and is read back as
        // 'A', so the cases can tell a moved row from a replaced one.
        KeyedCases::run(
            &model, load, [&](int row) { return QString(QChar(char16_t(postAt(row).id))); },
            [&](int row) { return model.data(model.index(row), PostListModel::BodyRole).toString(); });
    }

    void likeBusyMarksOnlyThatPost()
    {
        PostListModel model;
        model.setPosts({post(1, 0, std::nullopt), post(2, 0, std::nullopt)});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // The argument is the full set of busy post ids, not rows: id 2 sits in row 1, and that
        // row alone is announced.
        model.setLikeBusy({2});
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QVERIFY(!model.data(model.index(0), PostListModel::LikeBusyRole).toBool());
        QVERIFY(model.data(model.index(1), PostListModel::LikeBusyRole).toBool());
        // Passing an empty set clears the mark, since each call replaces the previous set.
        model.setLikeBusy({});
        QVERIFY(!model.data(model.index(1), PostListModel::LikeBusyRole).toBool());
    }
};

QTEST_MAIN(TestFeedRules)
#include "tst_feed_rules.moc"
