// The store on its own: initial values, the kept gender filter, the toast's
// timing rule, tabs, the companion types, and how QML reaches it.
#include "AppState.h"
#include "ManualClock.h"
#include "MatchPeek.h"
#include "PrivacyPrefs.h"
#include "StoreQml.h"
#include "StoreTestCase.h"
#include "Tab.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

using namespace std::chrono_literals;

// Exercises AppState without a server: most cases build their own store on an API named for that
// case, then read its getters or feed it calls and compare. The stored seek filter in QSettings is
// shared between cases, so init() removes it before each one. Toast waits run on a ManualClock
// that the test moves forward by hand, so no case sleeps. Tab, toPrivacy() and MatchPeek are
// checked directly, with no store involved. The last case goes through a QML engine to show that
// QML and C++ see the same object.
class TestStoreState : public StoreTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, ahead of the first init(), so it runs before anything here touches
    // QSettings.
    void initTestCase() { keepSettingsApart(); }

    // Qt Test runs this before each test function and each data row. Other cases leave 女生, 男生 or a
    // list under this key, and initialValues() and reachableFromQml() would then not start from
    // 全部.
    void init() { QSettings().remove(QStringLiteral("vorn.seekFilter")); }

    // Reads a store that has loaded nothing. Other cases build on these defaults: the QML case
    // expects ageMin 22 and notifyMatch true.
    void initialValues()
    {
        API api(QStringLiteral("VornStoreTest-initial"));
        AppState s(&api);
        QCOMPARE(s.boot(), AppState::Boot::Unknown);
        QVERIFY(!s.matchPeek());
        QCOMPARE(s.busy(), false);
        QVERIFY(!s.me());
        QVERIFY(!s.today());
        QVERIFY(s.posts().isEmpty());
        QVERIFY(s.discover().isEmpty());
        QCOMPARE(s.likesLeft(), 0);
        QVERIFY(s.threads().isEmpty());
        QCOMPARE(s.unread(), 0);
        QCOMPARE(s.noticeUnread(), 0);
        QVERIFY(s.notices().isEmpty());
        QVERIFY(s.likes().isEmpty());
        QVERIFY(s.likesMutual().isEmpty());
        QVERIFY(s.likesOut().isEmpty());
        QCOMPARE(s.prefs().ageMin, 22);
        QCOMPARE(s.prefs().ageMax, 38);
        QCOMPARE(s.prefs().cityPriority, true);
        QCOMPARE(s.prefs().useBazi, true);
        // The arguments are hideActive, notifyMatch, notifyMessage, in that order. The same triple
        // is what toPrivacy() gives for an empty object.
        QCOMPARE(s.privacy(), PrivacyPrefs(false, true, true));
        QVERIFY(!s.toast());
        QCOMPARE(s.tab(), Tab::Discover);
        QCOMPARE(s.skinBubble(), QStringLiteral("bubble_default"));
        QCOMPARE(s.skinFont(), QStringLiteral("font_default"));
        QCOMPARE(s.skinBoard(), QStringLiteral("board_default"));
        QVERIFY(s.matches().isEmpty());
        QCOMPARE(s.hasCompatProfile(), false);
        QCOMPARE(s.remainingNew(), 0);
        QCOMPARE(s.newLimit(), 0);
        QVERIFY(s.scenes().isEmpty());
        QVERIFY(s.checkinDays().isEmpty());
        // Not empty and not a first step: a store that has seen no user yet already reports
        // onboarding as done.
        QCOMPARE(s.onboarding(), QStringLiteral("done"));
        QVERIFY(!s.openChatHook());
        QCOMPARE(s.todayPoints(), 0);
        QCOMPARE(s.seekFilter(), QStringLiteral("全部"));
        QCOMPARE(s.api(), &api);
    }

    void seekFilterIsKeptAcrossLaunches()
    {
        API api(QStringLiteral("VornStoreTest-filter"));
        {
            // The inner block ends the first store before the second is built, so the second can
            // know 女生 only from what was saved, not from a live object.
            AppState first(&api);
            QCOMPARE(first.seekFilter(), QStringLiteral("全部"));
            first.setSeekFilter(QStringLiteral("女生"));
        }
        AppState second(&api);
        QCOMPARE(second.seekFilter(), QStringLiteral("女生"));

        // Assigning the current value writes it again: remove the entry behind
        // the store's back and assign the same text.
        QSettings().remove(QStringLiteral("vorn.seekFilter"));
        // A setter that returned early on an equal value would leave the entry missing, and the
        // next line would read an empty string.
        second.setSeekFilter(QStringLiteral("女生"));
        QCOMPARE(QSettings().value(QStringLiteral("vorn.seekFilter")).toString(), QStringLiteral("女生"));
    }

    void unreadableSeekFilterFallsBack()
    {
        // Two entries matter here: a QVariant holding a one-string list converts to that string,
        // while a longer list does not convert. The entry therefore exists but gives no usable
        // text.
        QSettings().setValue(QStringLiteral("vorn.seekFilter"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
        API api(QStringLiteral("VornStoreTest-filter2"));
        AppState s(&api);
        QCOMPARE(s.seekFilter(), QStringLiteral("全部"));
    }

    // Each step: at `ms` either show `text` or expect the toast to be `expect`
    // (empty expect: no toast).
    void toastTiming_data()
    {
        QTest::addColumn<QStringList>("steps");
        // "show@ms:text" or "expect@ms:text"
        QTest::newRow("alone clears at 2.6 s")
            << QStringList{"show@0:A", "expect@2599:A", "expect@2600:"};
        // A wait lasts 2600 ms and clears the toast only if its own text is still showing. A's
        // wait ends at 2600, finds B and leaves it; B, shown at 1000, goes at 3600.
        QTest::newRow("newer text survives the first wait")
            << QStringList{"show@0:A", "show@1000:B", "expect@2600:B", "expect@3599:B", "expect@3600:"};
        // Waits are told apart by text, not by call. The wait from 0 ends at 2600, sees A and
        // clears it, although A was shown again at 2000; the second wait ends at 4600 and finds
        // nothing.
        QTest::newRow("same text again ends with the first wait")
            << QStringList{"show@0:A", "show@2000:A", "expect@2599:A", "expect@2600:", "expect@4600:"};
        // The second A's wait runs from 2000 to 4600 and meets C there, so C stays until its own
        // wait ends at 3000 + 2600 = 5600.
        QTest::newRow("a later toast is not cleared by an older wait")
            << QStringList{"show@0:A", "show@2000:A", "expect@2600:", "show@3000:C", "expect@4600:C", "expect@5600:"};
    }

    void toastTiming()
    {
        QFETCH(QStringList, steps);
        API api(QStringLiteral("VornStoreTest-toast"));
        AppState s(&api);
        ManualClock clock;
        // The clock has to be in place before the first showToast(), or that toast's wait would
        // not follow the manual time.
        s.setClock(&clock);
        for (const QString &step : steps) {
            // Both searches take the first match, so "show@1000:B" splits into the verb show, the
            // time 1000 and the text B. A step without text, such as "expect@2600:", yields an
            // empty string.
            const qsizetype at = step.indexOf('@'), colon = step.indexOf(':');
            const QString verb = step.left(at);
            const auto ms = std::chrono::milliseconds(step.mid(at + 1, colon - at - 1).toLongLong());
            const QString text = step.mid(colon + 1);
            // Step times are absolute while advance() takes a difference: going from 2599 to 2600
            // moves the clock by 1 ms. Steps in a row must therefore be listed in ascending time.
            clock.advance(ms - clock.now());
            if (verb == QLatin1String("show")) {
                s.showToast(text);
                QCOMPARE(s.toast(), std::optional<QString>(text));
            } else if (text.isEmpty()) {
                // A cleared toast is an empty optional, not an empty string. value_or() serves
                // just the failure message.
                QVERIFY2(!s.toast(), qPrintable(step + " but toast is " + s.toast().value_or("")));
            } else {
                QCOMPARE(s.toast(), std::optional<QString>(text));
            }
        }
    }

    // Titles match exactly: surrounding whitespace is not trimmed, and an English case name is not
    // accepted in place of the title.
    void tabLookup_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("tab");   // -1: none
        QTest::newRow("遇见") << QStringLiteral("遇见") << int(Tab::Discover);
        QTest::newRow("消息") << QStringLiteral("消息") << int(Tab::Chats);
        QTest::newRow("动态") << QStringLiteral("动态") << int(Tab::Feed);
        QTest::newRow("我的") << QStringLiteral("我的") << int(Tab::Profile);
        QTest::newRow("leading blank") << QStringLiteral(" 消息") << -1;
        QTest::newRow("trailing newline") << QStringLiteral("消息\n") << -1;
        QTest::newRow("case name") << QStringLiteral("chats") << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    void tabLookup()
    {
        QFETCH(QString, title);
        QFETCH(int, tab);
        const auto found = Tab::fromTitle(title);
        // Mapping a missing result to -1 lets one comparison cover both the found and the
        // not-found rows.
        QCOMPARE(found ? int(*found) : -1, tab);
    }

    void tabTable()
    {
        // Fixes the order and the count before the loop indexes by position. A failed QCOMPARE
        // returns from the function, so the loop never runs on a shorter list.
        QCOMPARE(Tab::allCases(), (QList<Tab::Value>{Tab::Discover, Tab::Chats, Tab::Feed, Tab::Profile}));
        const QStringList icons{"sparkles", "bubble.left.and.bubble.right", "square.grid.2x2", "person.crop.circle"};
        const QStringList titles{"遇见", "消息", "动态", "我的"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(Tab::icon(Tab::allCases()[i]), icons[i]);
            QCOMPARE(Tab::title(Tab::allCases()[i]), titles[i]);
        }
    }

    void toPrivacyReads_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<PrivacyPrefs>("expected");
        QTest::newRow("empty") << QByteArray("{}") << PrivacyPrefs(false, true, true);
        // The text "0" counts as false, so a flag need not arrive as a JSON boolean.
        QTest::newRow("top level")
            << QByteArray(R"({"hide_active":true,"notify_match":false,"notify_message":"0"})")
            << PrivacyPrefs(true, false, false);
        // Once user is an object, the outer fields are ignored: the outer hide_active is true, yet
        // the result keeps the default false.
        QTest::newRow("only inside user")
            << QByteArray(R"({"hide_active":true,"user":{"notify_match":false}})")
            << PrivacyPrefs(false, false, true);
        // A user that is not an object does not hide the outer fields. The number 1 reads as true,
        // and the absent notify_match keeps its default true.
        QTest::newRow("user is text: top level")
            << QByteArray(R"({"user":"x","hide_active":1,"notify_message":false})")
            << PrivacyPrefs(true, true, false);
    }

    void toPrivacyReads()
    {
        QFETCH(QByteArray, json);
        QFETCH(PrivacyPrefs, expected);
        // Text that fails to parse becomes an empty object here, so a typo in a row would behave
        // like the "empty" row instead of stopping the test.
        const PrivacyPrefs p = toPrivacy(QJsonDocument::fromJson(json).object());
        QCOMPARE(p.hideActive, expected.hideActive);
        QCOMPARE(p.notifyMatch, expected.notifyMatch);
        QCOMPARE(p.notifyMessage, expected.notifyMessage);
    }

    void matchPeeksAreDistinct()
    {
        const MatchPeek a(QStringLiteral("小雨"), 7), b(QStringLiteral("小雨"), 7);
        // Two peeks with the same name and sid still get different ids, and equality takes the id
        // into account. Two matches with the same person therefore never compare equal.
        QVERIFY(a.id != b.id);
        QVERIFY(!(a == b));
        QVERIFY(!a.id.isEmpty());
        QCOMPARE(a.sid, 7);
    }

    void openChatHook()
    {
        API api(QStringLiteral("VornStoreTest-hook"));
        AppState s(&api);
        // With no hook set, openChat() reports false so the caller knows nothing was opened. Once
        // a hook is set it returns true and passes the id and name through exactly once.
        QVERIFY(!s.openChat(3, QStringLiteral("阿青")));
        QList<QPair<qint64, QString>> calls;
        s.setOpenChatHook([&calls](qint64 tid, const QString &name) { calls.append({tid, name}); });
        QVERIFY(s.openChat(3, QStringLiteral("阿青")));
        QCOMPARE(calls, (QList<QPair<qint64, QString>>{{3, QStringLiteral("阿青")}}));
    }

    // The shell's QML reads and writes the store as the singleton `AppState`.
    void reachableFromQml()
    {
        // A QML warning, for example about an undefined property, would otherwise just be printed
        // while the case passed. This turns every warning in this function into a failure.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        API api(QStringLiteral("VornStoreTest-qml"));
        AppState s(&api);
        ManualClock clock;
        s.setClock(&clock);
        // Set before the engine exists. Reading font_hand back through QML shows that the
        // singleton is this store and not a second one with default values.
        s.setSkinFont(QStringLiteral("font_hand"));
        StoreQml qml(&s);
        std::unique_ptr<QObject> root = qml.create(R"(
            import QtQml
            import Vorn.Core
            QtObject {
                property bool unknown: AppState.boot === AppState.Unknown
                property bool readyDiffers: AppState.Ready !== AppState.LoggedOut
                property int ageMin: AppState.prefs.ageMin
                property bool notifyMatch: AppState.privacy.notifyMatch
                property bool hasMe: AppState.hasMe
                property var me: AppState.me
                property string filter: AppState.seekFilter
                property int tabCount: AppState.tabs.length
                property string chatsTitle: AppState.tabTitle(Tab.Chats)
                property int fromTitle: AppState.tabFromTitle("动态")
                property string toast: AppState.toastText
                property string skinFont: AppState.skinFont
                function act() {
                    AppState.tab = Tab.Feed
                    AppState.seekFilter = "男生"
                    AppState.showToast("从界面来")
                }
            }
        )", QUrl(QStringLiteral("qrc:/store-test.qml")));
        QVERIFY2(root, qPrintable(qml.errorString()));
        QCOMPARE(root->property("skinFont").toString(), QStringLiteral("font_hand"));
        QCOMPARE(root->property("unknown").toBool(), true);
        // If neither enum name reached QML, both sides would be undefined and the comparison
        // false, so this also catches names that were not exported.
        QCOMPARE(root->property("readyDiffers").toBool(), true);
        QCOMPARE(root->property("ageMin").toInt(), 22);
        QCOMPARE(root->property("notifyMatch").toBool(), true);
        QCOMPARE(root->property("hasMe").toBool(), false);
        // Without a user the property may arrive as a null or as an invalid QVariant, and either
        // one means no user.
        QVERIFY(root->property("me").isNull() || !root->property("me").isValid());
        QCOMPARE(root->property("filter").toString(), QStringLiteral("全部"));
        QCOMPARE(root->property("tabCount").toInt(), 4);
        QCOMPARE(root->property("chatsTitle").toString(), QStringLiteral("消息"));
        QCOMPARE(root->property("fromTitle").toInt(), int(Tab::Feed));

        QVERIFY(QMetaObject::invokeMethod(root.get(), "act"));
        QCOMPARE(s.tab(), Tab::Feed);
        QCOMPARE(s.seekFilter(), QStringLiteral("男生"));
        // Read from the QML object, not from the store: the binding holds the new text only if the
        // store's change signal made it evaluate again.
        QCOMPARE(root->property("toast").toString(), QStringLiteral("从界面来"));
        // An id below 1 gives no result without asking the service.
        QVERIFY(!QCoro::waitFor(s.compatibility(0)).has_value());
    }
};

// The macro supplies main() and the application object. The .moc include after it is needed
// because a Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestStoreState)
#include "tst_store_state.moc"
