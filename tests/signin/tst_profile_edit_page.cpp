/*
 * Checks ProfileEditPageState, which loads the signed-in user's profile and saves it in a chain of
 * requests: the social part, then the birth data if there is any, then a fresh read of the user.
 * The tests fill the page from a StoreFixture, clear the request log, save, and compare what the
 * service received and in which order. Saving is asynchronous, so they wait for saving() to drop
 * before looking at the result.
 */
#include "StoreFixture.h"

#include <ProfileEditPageState.h>

namespace {
const QString kPhone = QStringLiteral("13712345678");
}

class TestProfileEditPage : public QObject
{
    Q_OBJECT

private:
    // Saves and waits for the end of the whole chain. saving() has to be true as soon as save()
    // returns, or the wait would end before anything was sent.
    static void save(ProfileEditPageState &st)
    {
        st.save();
        QVERIFY(st.saving());
        QTRY_VERIFY(!st.saving());
    }

private slots:
    // The page starts from the kept "想认识" choice, so saving keeps it.
    void fillKeepsSeekGender()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        // Gives the account a full profile first. "all" differs from the value a new user starts
        // with, so a page that fell back to a default would be noticed.
        QVERIFY(QCoro::waitFor(f.store->saveSocial(QStringLiteral("雨"), QStringLiteral("f"), QStringLiteral("all"),
                                                    QStringLiteral("杭州"), QStringLiteral("慢热"))));
        ProfileEditPageState st;
        st.fill();
        QCOMPARE(st.nickname(), QStringLiteral("雨"));
        QCOMPARE(st.gender(), QStringLiteral("f"));
        QCOMPARE(st.seekGender(), QStringLiteral("all"));
        QCOMPARE(st.city(), QStringLiteral("杭州"));
        QCOMPARE(st.bio(), QStringLiteral("慢热"));
        QVERIFY(st.birthDate().isEmpty());
        f.service.clearRequestLog();
        save(st);
        const auto social = f.requests("PUT", QStringLiteral("/api/me/social"));
        QCOMPARE(social.size(), 1);
        QCOMPARE(StoreFixture::body(social.first()).value(QStringLiteral("seek_gender")).toString(),
                 QStringLiteral("all"));
        // The choice must survive the round trip too: the store's own user is compared, not just
        // the request.
        QCOMPARE(f.store->me()->seekGender, QStringLiteral("all"));
    }

    // The trail is the exact order of requests for one save. The chain ends with GET /api/me in
    // each row, even when the social part is refused, but a refusal skips the birth data: with an
    // empty nickname the trail is the social PUT and then the GET.
    void saveSequence_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("birthDate");
        QTest::addColumn<bool>("clearBirth");
        QTest::addColumn<bool>("clearWhileSaving");
        QTest::addColumn<QStringList>("trail");
        const QString social = QStringLiteral("PUT /api/me/social");
        const QString destiny = QStringLiteral("PUT /api/me/destiny");
        const QString me = QStringLiteral("GET /api/me");
        QTest::newRow("no birth date") << "雨" << "" << false << false << QStringList{social, me};
        QTest::newRow("with a birth date") << "雨" << "1996-08-12" << false << false
                                           << QStringList{social, destiny, me};
        QTest::newRow("after 不透露") << "雨" << "1996-08-12" << true << false << QStringList{social, me};
        // The birth date is given when save() is called and cleared before the first answer. No
        // birth request may follow, so the page has to look at the date after the profile save,
        // not take a copy when save() starts.
        QTest::newRow("不透露 while the profile is saving") << "雨" << "1996-08-12" << false << true
                                                            << QStringList{social, me};
        QTest::newRow("social refused") << "" << "1996-08-12" << false << false << QStringList{social, me};
    }
    void saveSequence()
    {
        QFETCH(QString, nickname);
        QFETCH(QString, birthDate);
        QFETCH(bool, clearBirth);
        QFETCH(bool, clearWhileSaving);
        QFETCH(QStringList, trail);
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        ProfileEditPageState st;
        st.fill();
        st.setNickname(nickname);
        st.setGender(QStringLiteral("m"));
        st.setBirthDate(birthDate);
        st.setBirthCity(QStringLiteral("杭州"));
        if (clearBirth)
            st.clearBirth();
        f.service.clearRequestLog();
        st.save();
        QVERIFY(st.saving());
        // The event loop has not run since save(), so the first answer cannot have been handled
        // yet and the clearing falls in the middle of the chain.
        if (clearWhileSaving)
            st.clearBirth();
        QTRY_VERIFY(!st.saving());
        QCOMPARE(f.trail(), trail);
        // The page keeps what the user entered.
        QCOMPARE(st.nickname(), nickname);
        QCOMPARE(st.birthDate(), clearBirth || clearWhileSaving ? QString() : birthDate);
        const auto destiny = f.requests("PUT", QStringLiteral("/api/me/destiny"));
        // Applies to the row that sends birth data. No time was entered, and the body leaves
        // birth_time out instead of sending it empty.
        if (!destiny.isEmpty()) {
            QCOMPARE(StoreFixture::body(destiny.first()),
                     (QJsonObject{{"skip", false}, {"birth_date", birthDate}, {"birth_city", QStringLiteral("杭州")}}));
        }
    }

    void secondSaveWhileSavingDoesNothing()
    {
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        ProfileEditPageState st;
        st.fill();
        st.setNickname(QStringLiteral("雨"));
        f.service.clearRequestLog();
        st.save();
        // Called with no event loop in between, so the first save is certainly still open.
        st.save();
        QTRY_VERIFY(!st.saving());
        QCOMPARE(f.requests("PUT", QStringLiteral("/api/me/social")).size(), 1);
    }

    void bioKeepsTwoHundredCharacters()
    {
        StoreFixture f;
        ProfileEditPageState st;
        // One character over the limit of 200; U+4E00 is a single UTF-16 unit, so the string's
        // length equals its character count.
        st.setBio(QString(201, QChar(0x4E00)));
        QCOMPARE(st.bio(), QString(200, QChar(0x4E00)));
    }
};

QTEST_MAIN(TestProfileEditPage)
#include "tst_profile_edit_page.moc"
