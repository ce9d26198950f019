/*
 * Checks the account side of the service over real HTTP: membership, reports, profile, feedback,
 * legal texts, invitations, deactivation, identity checks and downloads. Before each test function
 * and data row, init() starts a new service and signs the demo user in, so nothing carries over
 * between them. Requests go through the demo client, and further clients play other users or an
 * anonymous visitor. What a user cannot do, such as reviewing a submission or granting a
 * membership, is done directly on the service object, and its effect is then read back through the
 * API.
 */
#include "DemoServiceTest.h"
#include "SampleJpeg.h"
#include "ServiceStore.h"

#include <QJsonArray>
#include <QtTest>

class TestServiceAccount : public DemoServiceTest
{
    Q_OBJECT
private:

    // The first user in the mutual likes. An empty list gives 0, since a missing id converts to 0.
    int peerId() { return demo->get("/api/likes").json.value("mutual").toArray().first().toObject().value("id").toInt(); }

private slots:
    void init()
    {
        startDemo();
    }

    void membershipStatus()
    {
        QJsonObject m = demo->get("/api/membership/me").json;
        QCOMPARE(m.value("membership").toObject().value("is_member").toBool(), false);
        QCOMPARE(m.value("days_left").toInt(), 0);
        service->setMembership(service->demoUserId(), 30, "month");
        m = demo->get("/api/membership/me").json;
        QCOMPARE(m.value("is_member").toBool(), true);
        QCOMPARE(m.value("membership").toObject().value("days_left").toInt(), 30);
        QCOMPARE(m.value("membership").toObject().value("plan").toString(), QStringLiteral("month"));
        // The day of purchase counts as the first, so 30 days end on today plus 29: bought on the
        // 1st, they run to the 30th. Only the date is compared, as a time may follow it.
        QVERIFY(m.value("membership").toObject().value("expire_at").toString().startsWith(
            service->store().today().addDays(29).toString(Qt::ISODate)));
    }

    void reportHidesLockedDimensionsFromNonMembers_data()
    {
        QTest::addColumn<bool>("member");
        QTest::newRow("non-member") << false;
        QTest::newRow("member") << true;
    }
    void reportHidesLockedDimensionsFromNonMembers()
    {
        QFETCH(bool, member);
        if (member)
            service->setMembership(service->demoUserId(), 7);
        const QJsonObject a = demo->get(QStringLiteral("/api/users/%1/compat-report").arg(peerId())).json;
        QCOMPARE(a.value("locked").toBool(), !member);
        QCOMPARE(a.value("is_member").toBool(), member);
        // Members find the dimensions under "report", everyone else under "preview"; both lists
        // have all six entries.
        const QJsonArray dims = a.value(member ? "report" : "preview").toObject().value("dimensions").toArray();
        QCOMPARE(dims.size(), 6);
        int open = 0;
        for (const auto &d : dims) {
            const QJsonObject o = d.toObject();
            if (o.value("locked").toBool()) {
                // The locked flag is not enough: the text must be empty and the score absent, or a
                // client could show what is locked.
                QVERIFY2(o.value("text").toString().isEmpty() && !o.contains("score"), "a locked dimension carries nothing");
            } else {
                QVERIFY(!o.value("text").toString().isEmpty());
                QVERIFY(o.value("score").toInt() > 0);
                ++open;
            }
        }
        // Without a membership two of the six are open and four locked.
        QCOMPARE(open, member ? 6 : 2);
        // The preview is present for members as well, with the full count.
        QCOMPARE(a.value("preview").toObject().value("total_count").toInt(), 6);
        QVERIFY(!a.value("target").toObject().value("nickname").toString().isEmpty());
        // There is no report on oneself; the own id is answered as not found.
        QCOMPARE(demo->get(QStringLiteral("/api/users/%1/compat-report").arg(service->demoUserId())).status, 404);
    }

    void ownProfileFollowsBirthData()
    {
        // Uses a number of its own, because the test has to begin with an account that has no
        // birth data.
        ServiceClient fresh(service->baseUrl());
        QVERIFY(fresh.signIn("13100131000"));
        QCOMPARE(fresh.get("/api/me/bazi").json.value("has_profile").toBool(), false);
        QVERIFY(fresh.get("/api/me/bazi/matches").json.value("items").toArray().isEmpty());
        // Only a date is given and the time is cleared, which is why has_hour is false below while
        // the rest of the profile is still worked out.
        QCOMPARE(fresh.put("/api/me/destiny", {{"birth_date", "1994-02-03"}, {"clear_time", true}, {"birth_city", ""}}).status, 200);
        const QJsonObject profile = fresh.get("/api/me/bazi").json;
        QVERIFY(profile.value("has_profile").toBool());
        const QJsonObject detail = profile.value("detail").toObject();
        QCOMPARE(detail.value("has_hour").toBool(), false);
        QCOMPARE(detail.value("wuxing").toObject().keys().size(), 5);
        QVERIFY(QStringList({"木", "火", "土", "金", "水"}).contains(detail.value("day_master_wx").toString()));
        const QJsonArray items = fresh.get("/api/me/bazi/matches").json.value("items").toArray();
        QVERIFY(!items.isEmpty());
        // Each match names an element of its own; the first stands for the list.
        QVERIFY(!items.first().toObject().value("top_wx").toString().isEmpty());
    }

    void feedbackTickets()
    {
        QVERIFY(!demo->get("/api/feedback/meta").json.value("categories").toArray().isEmpty());
        // Content made of spaces counts as empty.
        QCOMPARE(demo->post("/api/feedback", {{"category", "其他"}, {"content", "  "}, {"contact", ""}}).status, 400);
        // Taken as a baseline, so that notices already there do not matter.
        const int noticesBefore = demo->get("/api/unread").json.value("notices").toInt();
        // An unknown category is not refused; the ticket is filed under 其他, as checked below.
        QCOMPARE(demo->post("/api/feedback", {{"category", "没有这个"}, {"content", "收不到消息"}, {"contact", "wx123"}}).status, 200);
        const QJsonArray mine = demo->get("/api/feedback/mine").json.value("items").toArray();
        // Exactly one also shows that the refused attempt left no ticket behind.
        QCOMPARE(mine.size(), 1);
        const QJsonObject ticket = mine.first().toObject();
        QCOMPARE(ticket.value("category").toString(), QStringLiteral("其他"));
        QCOMPARE(ticket.value("replies").toArray().first().toObject().value("from").toString(), QStringLiteral("staff"));
        // The staff reply that comes with a new ticket raises one notice.
        QCOMPARE(demo->get("/api/unread").json.value("notices").toInt(), noticesBefore + 1);

        const int id = ticket.value("id").toInt();
        QCOMPARE(demo->post(QStringLiteral("/api/feedback/%1/reply").arg(id), {{"content", "补充一下"}}).status, 200);
        // The staff reply and the user's own addition make two.
        QCOMPARE(demo->get("/api/feedback/mine").json.value("items").toArray().first().toObject().value("replies").toArray().size(), 2);

        ServiceClient other(service->baseUrl());
        QVERIFY(other.signIn("13100131001"));
        // Someone else's ticket is answered as not found, even though the id exists.
        QCOMPARE(other.post(QStringLiteral("/api/feedback/%1/reply").arg(id), {{"content", "x"}}).status, 404);
        QVERIFY(other.get("/api/feedback/mine").json.value("items").toArray().isEmpty());
    }

    void legalDocumentKeysArriveWhole()
    {
        const QJsonArray docs = demo->get("/api/legal/list").json.value("docs").toArray();
        // Guards the loop below, which would pass on an empty list.
        QVERIFY(docs.size() >= 2);
        for (const auto &d : docs) {
            const QString key = d.toObject().value("key").toString();
            // The key goes into a query string, so characters outside ASCII and separators such as
            // & have to be encoded or the service would receive a different key.
            const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(key));
            const auto doc = demo->get("/api/legal?doc=" + encoded);
            QCOMPARE(doc.status, 200);
            QCOMPARE(doc.json.value("title").toString(), d.toObject().value("title").toString());
            QVERIFY(!doc.json.value("body").toString().isEmpty());
        }
        QCOMPARE(demo->get("/api/legal?doc=minor").status, 404);
    }

    void invitationsCountSignUps()
    {
        const QJsonObject before = demo->get("/api/invite/mine").json;
        const QString code = before.value("code").toString();
        QVERIFY(!code.isEmpty());
        // The seeded data already holds two rewarded invitations, hence the later checks against
        // these starting values.
        QCOMPARE(before.value("rewarded").toInt(), 2);
        QCOMPARE(before.value("points_earned").toInt(), 100);

        ServiceClient invited(service->baseUrl());
        const QString phone = "13100131002";
        const QString sms = invited.post("/api/auth/send_code", {{"phone", phone}}).json.value("demo_code").toString();
        // Signs in by hand instead of with signIn(), since the invitation code has to travel with
        // the login.
        QCOMPARE(invited.post("/api/auth/login", {{"phone", phone}, {"code", sms}, {"invite_code", code}}).status, 200);
        const QJsonObject after = demo->get("/api/invite/mine").json;
        QCOMPARE(after.value("invited").toInt(), before.value("invited").toInt() + 1);
        // The sign-up raises invited by one but not rewarded: joining alone does not earn the
        // reward.
        QCOMPARE(after.value("rewarded").toInt(), 2);
    }

    // A reward or a sign-up cannot lie in the future, however late in the day
    // the service starts.
    void seededInvitationsAreInThePast()
    {
        const QJsonArray items = demo->get("/api/invite/mine").json.value("items").toArray();
        QCOMPARE(items.size(), 2);
        // Compared with the service's own day, so the test does not depend on how the machine's
        // time zone splits days.
        const QDate today = service->store().today();
        for (const QJsonValue &v : items) {
            const QDate when = QDate::fromString(v.toObject().value("when").toString(), Qt::ISODate);
            // Has to come before the comparison: an invalid QDate sorts before every real one and
            // would pass as being in the past.
            QVERIFY(when.isValid());
            QVERIFY2(when <= today, qPrintable(when.toString(Qt::ISODate)));
        }
    }

    void deactivationNeedsThePhrase()
    {
        // 注销 is only the first half of the phrase 注销账号, so a partial match is refused and the
        // account goes on working.
        QCOMPARE(demo->post("/api/me/deactivate", {{"confirm", "注销"}, {"reason", ""}}).status, 400);
        QCOMPARE(demo->get("/api/me").status, 200);
        const auto gone = demo->post("/api/me/deactivate", {{"confirm", "注销账号"}, {"reason", "不用了"}});
        QCOMPARE(gone.status, 200);
        // The session that asked for the deactivation ends with it.
        QCOMPARE(demo->get("/api/me").status, 401);
        // 0 stands for no user, so the number is free of the old account.
        QCOMPARE(service->userIdForPhone(VornService::demoPhone()), 0);
    }

    void realNameSubmission_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("idNo");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<int>("status");
        // The lower-case x is accepted. The next row has the same number with a capital X, so the
        // missing consent is its only reason for refusal.
        QTest::newRow("valid") << "张三" << "11010519491231002x" << true << 200;
        QTest::newRow("not agreed") << "张三" << "11010519491231002X" << false << 400;
        // The weighted sum of the first 17 digits is 167, and 167 mod 11 is 2, which calls for X
        // as the last character, so the 1 fails.
        QTest::newRow("bad check digit") << "张三" << "110105194912310021" << true << 400;
        // Sixteen characters instead of eighteen.
        QTest::newRow("too short") << "张三" << "1101051949123100" << true << 400;
        // This number has a correct check digit: its sum is 196, 196 mod 11 is 9, and that calls
        // for 3. Only the name can be the cause of the refusal.
        QTest::newRow("latin name") << "Zhang" << "440304199001011233" << true << 400;
    }
    void realNameSubmission()
    {
        QFETCH(QString, name);
        QFETCH(QString, idNo);
        QFETCH(bool, agree);
        QFETCH(int, status);
        const auto a = demo->post("/api/realname/apply", {{"real_name", name}, {"id_no", idNo}, {"agree", agree}});
        QCOMPARE(a.status, status);
        // A refusal must give a reason and leave no submission behind, so the status is still
        // "none".
        if (status != 200) {
            QVERIFY(!a.detail().isEmpty());
            QCOMPARE(demo->get("/api/realname/meta").json.value("status").toString(), QStringLiteral("none"));
            return;
        }
        QCOMPARE(a.json.value("status").toString(), QStringLiteral("pending"));
        // The birth date sits in the middle of the number and must not be readable in the mask.
        QVERIFY(!a.json.value("id_no_mask").toString().contains("19491231"));
        // A second submission conflicts with the one still pending, even though its data is valid.
        QCOMPARE(demo->post("/api/realname/apply", {{"real_name", name}, {"id_no", idNo}, {"agree", true}}).status, 409);
        service->reviewRealName(service->demoUserId(), true);
        const QJsonObject meta = demo->get("/api/realname/meta").json;
        QCOMPARE(meta.value("status").toString(), QStringLiteral("approved"));
        QCOMPARE(meta.value("real_name").toString(), name);
    }

    void avatarVerification()
    {
        // Only a picture uploaded to the service is accepted, so the test uploads one next. This
        // refused attempt does not use up one of the day's submissions.
        QCOMPARE(demo->post("/api/avatar/apply", {{"image_url", "https://elsewhere.example/a.jpg"}, {"agree", true}}).status, 400);

        const QByteArray jpeg = sampleJpeg({40, 40}, Qt::darkCyan);
        const QByteArray body = "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"vorn_1.jpg\"\r\n"
                                "Content-Type: image/jpeg\r\n\r\n" + jpeg + "\r\n--b--\r\n";
        const QString url = demo->send("POST", "/api/upload", body, "multipart/form-data; boundary=b").json.value("url").toString();
        QVERIFY(!url.isEmpty());

        const auto applied = demo->post("/api/avatar/apply", {{"image_url", url}, {"agree", true}});
        QCOMPARE(applied.status, 200);
        QCOMPARE(applied.json.value("status").toString(), QStringLiteral("pending"));
        QCOMPARE(applied.json.value("current_url").toString(), url);
        // A submission under review cannot be reset.
        QCOMPARE(demo->post("/api/avatar/reset").status, 409);

        service->reviewAvatar(service->demoUserId(), false, "照片不清晰");
        QJsonObject meta = demo->get("/api/avatar/meta").json;
        QCOMPARE(meta.value("status").toString(), QStringLiteral("rejected"));
        QCOMPARE(meta.value("reject_note").toString(), QStringLiteral("照片不清晰"));

        // A rejected picture may be submitted again; this is the second submission of the day.
        QCOMPARE(demo->post("/api/avatar/apply", {{"image_url", url}, {"agree", true}}).status, 200);
        service->reviewAvatar(service->demoUserId(), true);
        QVERIFY(demo->get("/api/me").json.value("user").toObject().value("verified").toBool());

        // Three submissions a day.
        QCOMPARE(demo->post("/api/avatar/reset").status, 200);
        QCOMPARE(demo->post("/api/avatar/apply", {{"image_url", url}, {"agree", true}}).status, 200);
        // Settles the third submission, so that the fourth meets the daily limit and not a pending
        // review.
        service->reviewAvatar(service->demoUserId(), false, "x");
        const auto capped = demo->post("/api/avatar/apply", {{"image_url", url}, {"agree", true}});
        QCOMPARE(capped.status, 429);
        QVERIFY(!capped.detail().isEmpty());
    }

    void manifestAndDownloads()
    {
        // Never signs in: the manifest and the packages are served without a session.
        ServiceClient anonymous(service->baseUrl());
        // Before any file is set, a built-in manifest answers. The query is not part of the
        // lookup, so any value of t finds the same file.
        const auto fallback = anonymous.get("/vorn-version.json?t=1700000000");
        QCOMPARE(fallback.status, 200);
        QVERIFY(fallback.json.value("platforms").toObject().contains("linux"));

        // A file set by hand takes the place of the built-in manifest.
        service->setFile("/vorn-version.json", R"({"versionName":"1.2.0","versionCode":12})", "application/json");
        service->setFile("/Vorn-linux.tar.gz", "tarball bytes");
        QCOMPARE(anonymous.get("/vorn-version.json?t=1").json.value("versionCode").toInt(), 12);
        const auto package = anonymous.get("/Vorn-linux.tar.gz");
        QCOMPARE(package.status, 200);
        QCOMPARE(package.body, QByteArray("tarball bytes"));
        // Paths are matched whole: the package being there does not make its .sig exist.
        QCOMPARE(anonymous.get("/Vorn-linux.tar.gz.sig").status, 404);
    }
};

QTEST_MAIN(TestServiceAccount)
#include "tst_service_account.moc"
