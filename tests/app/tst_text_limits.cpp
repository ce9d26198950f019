#include "AppDriver.h"

#include <AppState.h>
#include <TextRules.h>
#include <VornService.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace AppDriver;

// Every field with a length limit, on its page in a signed-in app: typing key
// by key past the limit, and pasting a long text, keep the first characters up
// to the limit with the caret at the end of the kept text and in view. Nothing
// already in the field is lost, and the caret never jumps back to the start.
class TestTextLimits : public QObject
{
    Q_OBJECT

private:
    VornService m_service;
    std::unique_ptr<SignedInApp> m_app;

    std::unique_ptr<QQuickItem> load(const QString &imports, const QString &page)
    {
        QQmlEngine *engine = m_app->app->engine();
        const QString source = QStringLiteral("import QtQuick\nimport Vorn.UI\n%1\n"
                                              "Item {\n anchors.fill: parent\n z: 100\n %2 }\n")
                                   .arg(imports, page);
        QQmlComponent component(engine);
        component.setData(source.toUtf8(), QUrl(QStringLiteral("qrc:/text_limits.qml")));
        if (!component.isReady()) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.beginCreate(engine->rootContext())));
        if (!root)
            return nullptr;
        root->setParentItem(m_app->window()->contentItem());
        component.completeCreate();
        return root;
    }

    // The field, once what the page loads first is in, so that nothing
    // arriving later writes over what the test types.
    static QQuickItem *loadedField(QQuickItem *root, const QString &name)
    {
        QList<QPointer<QObject>> states;
        for (QObject *o : root->findChildren<QObject *>()) {
            if (!o->inherits("QQuickItem") && o->metaObject()->indexOfProperty("loaded") >= 0)
                states.append(o);
        }
        for (const QPointer<QObject> &st : states) {
            if (!QTest::qWaitFor([&] { return !st || st->property("loaded").toBool(); }, 10000))
                return nullptr;
        }
        return find(root, name);
    }

    // The text editor itself: the kit's field keeps it inside.
    static QQuickItem *editorOf(QQuickItem *field)
    {
        if (auto *inner = field->property("editor").value<QQuickItem *>())
            return inner;
        return field;
    }

    static void commit(QQuickItem *editor, const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(editor, &event);
    }

    // The caret is on screen inside every scrolling view around the editor.
    static QString caretOutOfView(QQuickItem *editor)
    {
        const QRectF caret = editor->property("cursorRectangle").toRectF();
        const QRectF inScene = editor->mapRectToScene(caret);
        for (QQuickItem *p = editor->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable") || !p->clip())
                continue;
            const QRectF view = p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
            if (inScene.top() < view.top() - 1 || inScene.bottom() > view.bottom() + 1)
                return QStringLiteral("caret at %1..%2, view %3..%4")
                    .arg(inScene.top()).arg(inScene.bottom()).arg(view.top()).arg(view.bottom());
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.listen(0));
        m_app = std::make_unique<SignedInApp>(m_service);
        QVERIFY(m_app->started);
        m_app->window()->resize(1100, 760);
    }

    void cleanupTestCase() { m_app.reset(); }

    void typeAndPastePastTheLimit_data()
    {
        QTest::addColumn<QString>("imports");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("limit"); // -1: the field keeps everything
        const QString signIn = QStringLiteral("import Vorn.SignIn");
        const QString account = QStringLiteral("import Vorn.Account");
        QTest::newRow("composer") << QStringLiteral("import Vorn.Feed") << QStringLiteral("ComposerSheet { width: 460 }")
                                  << QStringLiteral("composerText") << 500;
        // The comment sheet applies no limit of its own.
        QTest::newRow("comment") << QStringLiteral("import Vorn.Feed") << QStringLiteral("CommentSheet { width: 460; height: 520 }")
                                 << QStringLiteral("commentField") << -1;
        QTest::newRow("report note") << QStringLiteral("import Vorn.UI")
                                     << QStringLiteral("ReportReasonSheet { kind: \"user\"; targetId: \"1\" }")
                                     << QStringLiteral("reportNote") << 200;
        QTest::newRow("introduction, onboarding") << signIn << QStringLiteral("OnboardingView { anchors.fill: parent }")
                                                  << QStringLiteral("bioInput") << 80;
        QTest::newRow("introduction, profile") << signIn << QStringLiteral("EditProfileView { anchors.fill: parent }")
                                               << QStringLiteral("bioInput") << 200;
        QTest::newRow("introduction, full editor") << signIn << QStringLiteral("ProfileEditPage { anchors.fill: parent }")
                                                   << QStringLiteral("bioInput") << 200;
        QTest::newRow("nickname, onboarding") << signIn << QStringLiteral("OnboardingView { anchors.fill: parent }")
                                              << QStringLiteral("nicknameInput") << 20;
        QTest::newRow("nickname, profile") << signIn << QStringLiteral("EditProfileView { anchors.fill: parent }")
                                           << QStringLiteral("nicknameInput") << 20;
        QTest::newRow("feedback") << account << QStringLiteral("FeedbackView { anchors.fill: parent }")
                                  << QStringLiteral("feedbackContent") << 1000;
        QTest::newRow("deactivation reason") << account << QStringLiteral("DeactivateView { anchors.fill: parent }")
                                             << QStringLiteral("deactivateReason") << 200;
        QTest::newRow("follow-up") << account
                                   << QStringLiteral("TicketCard { width: 500; ticket: ({ id: 7, editing: true, replies: [] }); "
                                                     "state_: FeedbackState {} }")
                                   << QStringLiteral("ticketReplyField") << 500;
    }

    void typeAndPastePastTheLimit()
    {
        QFETCH(QString, imports);
        QFETCH(QString, page);
        QFETCH(QString, field);
        QFETCH(int, limit);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQuickWindow *w = m_app->window();
        std::unique_ptr<QQuickItem> root = load(imports, page);
        QVERIFY(root);
        QQuickItem *found = loadedField(root.get(), field);
        QVERIFY2(found, qPrintable(field));
        if (found->property("limit").isValid() && limit >= 0)
            QCOMPARE(found->property("limit").toInt(), limit);
        QQuickItem *editor = editorOf(found);
        reveal(editor);
        editor->forceActiveFocus();
        QTRY_VERIFY(editor->hasActiveFocus());

        // Emptied (a page may show what the account already holds), nearly
        // filled, then five keys: the last ones typed are the ones dropped.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTRY_COMPARE(editor->property("text").toString(), QString());
        const int room = limit < 0 ? 30 : limit;
        const QString start = QString(room - 2, QChar(u'字'));
        commit(editor, start);
        QCOMPARE(editor->property("text").toString(), start);
        QString typed = start;
        for (int key = 0; key < 5; ++key) {
            QTest::keyClick(w, char('a' + key));
            typed += QChar(u'a' + key);
            const QString expected = TextRules::left(typed, limit);
            QCOMPARE(editor->property("text").toString(), expected);
            QCOMPARE(editor->property("cursorPosition").toInt(), expected.size());
            const QString outOfView = caretOutOfView(editor);
            QVERIFY2(outOfView.isEmpty(), qPrintable(outOfView));
        }

        // Emptied, then a long text pasted.
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTRY_COMPARE(editor->property("text").toString(), QString());
        QString pasted;
        for (int i = 0; i < 604; ++i)
            pasted += i % 50 == 49 ? QStringLiteral("👍🏽") : QString(QChar(u'一' + i % 20));
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        const QString kept = TextRules::left(pasted, limit);
        QCOMPARE(editor->property("text").toString(), kept);
        QCOMPARE(editor->property("cursorPosition").toInt(), kept.size());
        QCoreApplication::processEvents();
        const QString outOfView = caretOutOfView(editor);
        QVERIFY2(outOfView.isEmpty(), qPrintable(outOfView));

        // When the paste filled the field, one more key changes nothing and
        // leaves the caret at the end.
        if (kept.size() < pasted.size()) {
            QTest::keyClick(w, 'z');
            QCOMPARE(editor->property("text").toString(), kept);
            QCOMPARE(editor->property("cursorPosition").toInt(), kept.size());
        }
    }

    // A key typed before the end of a full field is refused: what was
    // written stays whole and the caret stays where it was.
    void typingInsideAFullComposer()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        std::unique_ptr<QQuickItem> root = load(QStringLiteral("import Vorn.Feed"), QStringLiteral("ComposerSheet { width: 460 }"));
        QVERIFY(root);
        QQuickItem *editor = find(root.get(), QStringLiteral("composerText"));
        QVERIFY(editor);
        editor->forceActiveFocus();
        const QString full = QString(500, QChar(u'字'));
        commit(editor, full);
        editor->setProperty("cursorPosition", 10);
        QTest::keyClick(m_app->window(), 'x');
        QCOMPARE(editor->property("text").toString(), full);
        QCOMPARE(editor->property("cursorPosition").toInt(), 10);
    }

    // Two flags pasted in the middle of a field one character short of
    // full: the first flag goes in, the second is cut, and the end of what
    // was written stays; the caret is right after the kept flag.
    void pasteInTheMiddleOfAFullField_data()
    {
        QTest::addColumn<QString>("imports");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("limit");
        const QString signIn = QStringLiteral("import Vorn.SignIn");
        QTest::newRow("introduction, profile") << signIn << QStringLiteral("EditProfileView { anchors.fill: parent }")
                                               << QStringLiteral("bioInput") << 200;
        QTest::newRow("introduction, full editor") << signIn << QStringLiteral("ProfileEditPage { anchors.fill: parent }")
                                                   << QStringLiteral("bioInput") << 200;
        QTest::newRow("introduction, onboarding") << signIn << QStringLiteral("OnboardingView { anchors.fill: parent }")
                                                  << QStringLiteral("bioInput") << 80;
        QTest::newRow("composer") << QStringLiteral("import Vorn.Feed") << QStringLiteral("ComposerSheet { width: 460 }")
                                  << QStringLiteral("composerText") << 500;
    }
    void pasteInTheMiddleOfAFullField()
    {
        QFETCH(QString, imports);
        QFETCH(QString, page);
        QFETCH(QString, field);
        QFETCH(int, limit);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQuickWindow *w = m_app->window();
        std::unique_ptr<QQuickItem> root = load(imports, page);
        QVERIFY(root);
        QQuickItem *found = loadedField(root.get(), field);
        QVERIFY2(found, qPrintable(field));
        QQuickItem *editor = editorOf(found);
        reveal(editor);
        editor->forceActiveFocus();
        QTRY_VERIFY(editor->hasActiveFocus());
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTRY_COMPARE(editor->property("text").toString(), QString());

        // Characters that differ one from the next, so a lost end shows.
        QString written;
        for (int i = 0; i < limit - 1; ++i)
            written += QChar(u'一' + i);
        commit(editor, written);
        QCOMPARE(editor->property("text").toString(), written);
        const int middle = (limit - 1) / 2;
        editor->setProperty("cursorPosition", middle);
        QGuiApplication::clipboard()->setText(QStringLiteral("🇨🇳🇺🇸"));
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        const QString kept = written.left(middle) + QStringLiteral("🇨🇳") + written.mid(middle);
        QCOMPARE(editor->property("text").toString(), kept);
        QCOMPARE(TextRules::count(kept), limit);
        QCOMPARE(editor->property("cursorPosition").toInt(), middle + 4);
        // The page holds what the field shows.
        QCoreApplication::processEvents();
        QCOMPARE(editor->property("text").toString(), kept);
    }

    // A paste of many kinds of characters, cut to the composer's 500: what is
    // kept is exactly the first 500 characters a reader sees (built here from
    // known clusters, not measured by the code under test), the counter says
    // so, no cluster is split and the caret is at the end.
    void mixedPasteInTheComposer_data()
    {
        QTest::addColumn<QStringList>("clusters");
        // Each entry is one character as a reader sees it.
        const QStringList kinds = {
            QStringLiteral("字"), QStringLiteral("a"), QStringLiteral("👨‍👩‍👧‍👦"), QStringLiteral("🇨🇳"),
            QStringLiteral("👍🏽"), QStringLiteral("1\uFE0F\u20E3"), QStringLiteral("e\u0301"),
            QStringLiteral("𠀀"), QStringLiteral("\u1100\u1161\u11A8"),
            QStringLiteral("🏳️‍🌈"), QStringLiteral("🇯🇵"), QStringLiteral(" "),
        };
        QStringList mixed;
        for (int i = 0; i < 10000; ++i)
            mixed.append(kinds.at((i * 7 + i / 13) % kinds.size()));
        QTest::newRow("mixed paste of 10,000") << mixed;
        // The 500th character is a flag after a joined family.
        QStringList flag(498, QStringLiteral("字"));
        flag << QStringLiteral("👨‍👩‍👧‍👦") << QStringLiteral("🇨🇳") << QStringLiteral("👨‍👩‍👧‍👦") << QStringLiteral("🇨🇳");
        QTest::newRow("family and flag at the limit") << flag;
    }
    void mixedPasteInTheComposer()
    {
        QFETCH(QStringList, clusters);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        std::unique_ptr<QQuickItem> root = load(QStringLiteral("import Vorn.Feed"), QStringLiteral("ComposerSheet { width: 460 }"));
        QVERIFY(root);
        QQuickItem *editor = find(root.get(), QStringLiteral("composerText"));
        QQuickItem *counter = find(root.get(), QStringLiteral("composerCounter"));
        QVERIFY(editor);
        QVERIFY(counter);
        editor->forceActiveFocus();
        QTRY_VERIFY(editor->hasActiveFocus());
        QTest::keyClick(m_app->window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(m_app->window(), Qt::Key_Delete);
        QTRY_COMPARE(editor->property("text").toString(), QString());

        QGuiApplication::clipboard()->setText(clusters.join(QString()));
        QTest::keyClick(m_app->window(), Qt::Key_V, Qt::ControlModifier);
        const QString kept = clusters.mid(0, 500).join(QString());
        QCOMPARE(editor->property("text").toString(), kept);
        QCOMPARE(editor->property("cursorPosition").toInt(), kept.size());
        QCOMPARE(counter->property("text").toString(), QStringLiteral("500/500"));
        QCOMPARE(TextRules::count(kept), 500);
    }

    // Typed in a field one character short of full: a family and a flag
    // together are two characters, so the flag stays whole or goes whole.
    void flagTypedAtTheLimit()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        std::unique_ptr<QQuickItem> root = load(QStringLiteral("import Vorn.Feed"), QStringLiteral("ComposerSheet { width: 460 }"));
        QVERIFY(root);
        QQuickItem *editor = find(root.get(), QStringLiteral("composerText"));
        QQuickItem *counter = find(root.get(), QStringLiteral("composerCounter"));
        QVERIFY(editor);
        QVERIFY(counter);
        editor->forceActiveFocus();
        const QString start(498, QChar(u'字'));
        const QString pair = QStringLiteral("👨‍👩‍👧‍👦🇨🇳");
        commit(editor, start);
        commit(editor, pair);
        QCOMPARE(editor->property("text").toString(), start + pair);
        QCOMPARE(counter->property("text").toString(), QStringLiteral("500/500"));
        commit(editor, QStringLiteral("🇯🇵"));
        QCOMPARE(editor->property("text").toString(), start + pair);
        QCOMPARE(editor->property("cursorPosition").toInt(), (start + pair).size());
    }
};

QTEST_MAIN(TestTextLimits)
#include "tst_text_limits.moc"
