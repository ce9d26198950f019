/*
 * Feeds small hand-written JSON objects to the two page states through applyMeta, and to
 * ReviewState::readRules directly, then compares what the states derive from them: texts, flags,
 * lists and whether submitting is allowed. Data-driven tests use fresh states for each row. Others
 * apply several objects to one state in turn, and there the order matters, because some values
 * outlive an answer that leaves them out while others fall back to a default.
 */
#include <AvatarVerifyState.h>
#include <RealnameState.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {
// JSON written with single quotes, which read more easily inside C++ strings.
QJsonObject json(const char *text)
{
    // Each single quote becomes a double quote, so a value cannot contain an apostrophe. Text that
    // fails to parse gives an empty object without any warning, which makes a mistyped row behave
    // like {}.
    return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object();
}
} // namespace

// What the two verification pages make of the service's meta object, without
// any request: the rules list, the statuses and the page's own flags.
class TestVerifyReview : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QStringList>("rules");
        // An array of strings alone is taken over unchanged, with empty and repeated entries kept.
        QTest::newRow("strings kept as they are") << "{'rules':['a','','a']}" << QStringList{"a", "", "a"};
        QTest::newRow("empty array") << "{'rules':[]}" << QStringList{};
        // One element that is not a string switches the whole array to the other reading, where
        // strings are skipped and objects are looked at. There is no object here, so even 'a' is
        // lost.
        QTest::newRow("a number makes it the object path") << "{'rules':['a','',3]}" << QStringList{};
        // The title stands in when text is missing, not when it is empty: the third object is
        // dropped although it has the title T3, and so is the object with neither.
        QTest::newRow("text, title, empty text, neither")
            << "{'rules':[{'text':'T1'},{'title':'T2'},{'text':'','title':'T3'},{}]}" << QStringList{"T1", "T2"};
        QTest::newRow("a string beside an object is skipped") << "{'rules':['s',{'text':'o'}]}" << QStringList{"o"};
        QTest::newRow("a number text") << "{'rules':[{'text':12}]}" << QStringList{"12"};
        // From here on rules is missing or no array, and the result is an empty list, not an
        // error. A lone string or object is not treated as a list of one.
        QTest::newRow("missing") << "{}" << QStringList{};
        QTest::newRow("null") << "{'rules':null}" << QStringList{};
        QTest::newRow("a string") << "{'rules':'x'}" << QStringList{};
        QTest::newRow("an object") << "{'rules':{'text':'x'}}" << QStringList{};
    }
    void rules()
    {
        QFETCH(QString, meta);
        QFETCH(QStringList, rules);
        QCOMPARE(ReviewState::readRules(json(meta.toUtf8().constData())), rules);
    }

    void realnameStatus_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<bool>("formShown");
        QTest::addColumn<bool>("pillBrand");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("detailBrand");
        const QString invite = QStringLiteral("完成实名认证后可解锁完整互动与更高可信度。");
        QTest::newRow("pending") << "{'status':'pending','status_text':'审核中'}" << false << true
                                 << "资料已提交，审核通常 1 个工作日内完成，审核期间不可重复提交。" << false;
        // The detail text is empty because an approved page shows the facts list instead, as
        // approvedFacts checks.
        QTest::newRow("approved") << "{'status':'approved'}" << false << true << "" << false;
        QTest::newRow("rejected without a note") << "{'status':'rejected'}" << true << true
                                                 << "上次提交未通过，请核对姓名与证件号后重新提交。" << true;
        // A note from the service replaces the general sentence of the row above; the two are not
        // joined.
        QTest::newRow("rejected with a note") << "{'status':'rejected','reject_note':'照片模糊'}" << true << true
                                              << "未通过原因：照片模糊" << true;
        // Statuses are compared with exact case. An unknown one is handled like none: the form is
        // shown, the pill is plain and the invitation appears.
        QTest::newRow("Approved is not approved") << "{'status':'Approved'}" << true << false << invite << false;
        QTest::newRow("none") << "{'status':'none'}" << true << false << invite << false;
        QTest::newRow("empty") << "{'status':''}" << true << false << invite << false;
        // The switch changes the detail text but does not hide the form; what it blocks is
        // submitting, see submitEnabledRule.
        QTest::newRow("switched off") << "{'status':'none','enabled':false}" << true << false
                                      << "实名认证暂未开放，请稍后再试。" << false;
    }
    void realnameStatus()
    {
        QFETCH(QString, meta);
        QFETCH(bool, formShown);
        QFETCH(bool, pillBrand);
        QFETCH(QString, detail);
        QFETCH(bool, detailBrand);
        RealnameState st;
        st.applyMeta(json(meta.toUtf8().constData()));
        QCOMPARE(st.open(), formShown);
        QCOMPARE(st.pillBrand(), pillBrand);
        QCOMPARE(st.detailText(), detail);
        QCOMPARE(st.detailBrand(), detailBrand);
    }

    // A meta object without the common members resets them; the page's own
    // switch keeps the last value the service sent.
    void realnameMissingMembersReset()
    {
        RealnameState st;
        st.applyMeta(json("{'status':'rejected','status_text':'未通过','reject_note':'x','rules':['r'],'enabled':false}"));
        // Makes sure the first answer really set the list, so that finding it empty later proves a
        // reset.
        QCOMPARE(st.rules(), QStringList{"r"});
        // An empty object brings the status back to none with its default label and clears the
        // note and the rules. enabled is the exception: it stays false, so an answer without it
        // cannot reopen a page the service had switched off.
        st.applyMeta(QJsonObject());
        QCOMPARE(st.status(), QStringLiteral("none"));
        QCOMPARE(st.statusText(), QStringLiteral("未认证"));
        QCOMPARE(st.rejectNote(), QString());
        QVERIFY(st.rules().isEmpty());
        QCOMPARE(st.enabled(), false);
    }

    void approvedFacts_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QStringList>("facts");
        QTest::newRow("all three") << "{'status':'approved','real_name':'张三','id_no_mask':'110***002X','verified_at':'2026-01-02 03:04'}"
                                   << QStringList{"姓名 张三", "证件 110***002X", "认证于 2026-01-02 03:04"};
        QTest::newRow("no time") << "{'status':'approved','real_name':'张三','id_no_mask':'110***002X'}"
                                 << QStringList{"姓名 张三", "证件 110***002X", ""};
        // The list has three entries in each case, so positions can be relied on. A missing name
        // or number shows a dash after its label, while a missing time leaves an empty string
        // without a label.
        QTest::newRow("no name nor number") << "{'status':'approved'}"
                                            << QStringList{"姓名 \u2014", "证件 \u2014", ""};
    }
    void approvedFacts()
    {
        QFETCH(QString, meta);
        QFETCH(QStringList, facts);
        RealnameState st;
        st.applyMeta(json(meta.toUtf8().constData()));
        QVERIFY(st.detailIsFacts());
        QCOMPARE(st.detailFacts(), facts);
    }

    void submitEnabledRule()
    {
        RealnameState st;
        st.applyMeta(json("{'status':'none'}"));
        QVERIFY(!st.canSubmit());
        st.setName(QStringLiteral("  "));
        // One character is enough here: the button rule does not look at the form of the number.
        st.setIdNo(QStringLiteral("1"));
        QVERIFY(!st.canSubmit());
        st.setAgree(true);
        // Blanks count here: trimming happens only when sending.
        QVERIFY(st.canSubmit());
        // The status still allows the form, so the switch alone must be enough to block
        // submitting.
        st.applyMeta(json("{'status':'none','enabled':false}"));
        QVERIFY(!st.canSubmit());
        // The switch is on again, which leaves the pending status as the reason to refuse.
        st.applyMeta(json("{'status':'pending','enabled':true}"));
        QVERIFY(!st.canSubmit());
    }

    // The page's own flags are taken only with their JSON type; anything else
    // keeps the value an earlier answer set.
    void strictTypes_data()
    {
        // One value is put into flags and count alike, and the two Taken columns say which of them
        // accept it. Where Taken is false the expected value comes from the first answer, and the
        // flag or count in that row is just filler.
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("flagTaken");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<bool>("countTaken");
        QTest::addColumn<int>("count");
        QTest::newRow("true") << "true" << true << true << false << 0;
        // The numbers 1 and 0 pass as booleans as well as counts, whereas true is no count.
        QTest::newRow("1") << "1" << true << true << true << 1;
        // A count of 0 is a real value and replaces the earlier 7; it is not treated as missing.
        QTest::newRow("0") << "0" << true << false << true << 0;
        QTest::newRow("\"1\"") << "\"1\"" << false << false << false << 0;
        // As a flag 2 is neither true nor false, so the flags stay true, while the count becomes
        // 2.
        QTest::newRow("2") << "2" << false << false << true << 2;
        QTest::newRow("\"3\"") << "\"3\"" << false << false << false << 0;
    }
    void strictTypes()
    {
        QFETCH(QString, value);
        QFETCH(bool, flagTaken);
        QFETCH(bool, flag);
        QFETCH(bool, countTaken);
        QFETCH(int, count);
        // Every row starts from the opposite of what it may set, so "kept" shows.
        const QByteArray before = "{'verified':true,'has_photo':true,'max_per_day':7,'enabled':true}";
        // A single arg() call fills all four places. The quotes of "1" are turned into single ones
        // to match the rest of the text, and json() turns them back, so the value arrives as a
        // JSON string and not as a number.
        const QByteArray after = QStringLiteral("{'verified':%1,'has_photo':%1,'max_per_day':%1,'enabled':%1}")
                                     .arg(QString(value).replace(QLatin1Char('"'), QLatin1Char('\''))).toUtf8();
        AvatarVerifyState avatar;
        avatar.applyMeta(json(before.constData()));
        avatar.applyMeta(json(after.constData()));
        // true, and 7 below, are the values of the first answer, expected again when the second
        // one is ignored.
        QCOMPARE(avatar.verified(), flagTaken ? flag : true);
        QCOMPARE(avatar.hasPhoto(), flagTaken ? flag : true);
        QCOMPARE(avatar.maxPerDay(), countTaken ? count : 7);
        RealnameState realname;
        realname.applyMeta(json(before.constData()));
        realname.applyMeta(json(after.constData()));
        QCOMPARE(realname.enabled(), flagTaken ? flag : true);
    }

    void avatarCards_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<bool>("submitCard");
        QTest::addColumn<bool>("resetCard");
        QTest::addColumn<bool>("pillBrand");
        QTest::addColumn<bool>("hintBrand");
        QTest::addColumn<QString>("reason");
        // A photo normally brings up the reset card, but not while a review is pending. The form
        // is hidden as well, so neither card is left.
        QTest::newRow("pending with a photo") << "{'status':'pending','has_photo':true}" << false << false << true << false << "";
        // Approval shows the reset card even without a photo. It is also the one status here that
        // highlights the hint.
        QTest::newRow("approved without a photo") << "{'status':'approved','has_photo':false}" << false << true << true << true << "";
        // Unlike on the real-name page, a rejection leaves the pill plain here.
        QTest::newRow("rejected with a note") << "{'status':'rejected','reject_note':'太暗','has_photo':true}" << true << true << false << false << "未通过原因：太暗";
        // Without a note the reason line stays empty; the avatar page has no general sentence to
        // fall back on.
        QTest::newRow("rejected without a note") << "{'status':'rejected'}" << true << false << false << false << "";
        // A note counts only together with the rejected status, so one left over from an earlier
        // review is not shown.
        QTest::newRow("a note without rejection") << "{'status':'none','reject_note':'太暗'}" << true << false << false << false << "";
        QTest::newRow("unknown status") << "{'status':'reviewing','status_text':'处理中'}" << true << false << false << false << "";
    }
    void avatarCards()
    {
        QFETCH(QString, meta);
        QFETCH(bool, submitCard);
        QFETCH(bool, resetCard);
        QFETCH(bool, pillBrand);
        QFETCH(bool, hintBrand);
        QFETCH(QString, reason);
        AvatarVerifyState st;
        st.applyMeta(json(meta.toUtf8().constData()));
        QCOMPARE(st.open(), submitCard);
        QCOMPARE(st.showResetCard(), resetCard);
        QCOMPARE(st.pillBrand(), pillBrand);
        QCOMPARE(st.statusHintBrand(), hintBrand);
        QCOMPARE(st.reasonLine(), reason);
    }

    void avatarPictureAndCap()
    {
        AvatarVerifyState st;
        st.applyMeta(json("{'avatar':'https://a/x.png'}"));
        QCOMPARE(st.picture(), QStringLiteral("https://a/x.png"));
        // No answer has carried max_per_day yet, so there is no number to show and the line stays
        // empty.
        QCOMPARE(st.capLine(), QString());
        // With both addresses present current_url wins over avatar, which is used when it stands
        // alone, as in the first answer.
        st.applyMeta(json("{'avatar':'https://a/x.png','current_url':'https://a/y.jpg','max_per_day':2}"));
        QCOMPARE(st.picture(), QStringLiteral("https://a/y.jpg"));
        QCOMPARE(st.capLine(), QStringLiteral("同一账号每日最多提交 2 次。"));
        // Both addresses are gone from this answer, so the picture is cleared and the earlier one
        // is not kept, unlike the cap below.
        st.applyMeta(json("{}"));
        QCOMPARE(st.picture(), QString());
        // An answer without the cap keeps the one seen before.
        QCOMPARE(st.maxPerDay(), 2);
    }
};

QTEST_MAIN(TestVerifyReview)
#include "tst_verify_review.moc"
