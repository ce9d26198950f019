/*
 * Loads the real QML pages in a window and checks that they stay in step with their C++ states
 * under keyboard input. View opens a page and finds its state object by name; findItem() and
 * editorOf() then lead to the control that takes the typing. The tests write the state through its
 * properties, wait for the text to reach the control, send a key and compare both sides. States
 * and controls are known only by object and property names, so a renamed one shows up as a failed
 * test, not as a compile error.
 */
#include "QmlPageHost.h"
#include "StoreFixture.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
const QString kPhone = QStringLiteral("13512345678");

// Searches depth first through the visual children and returns the first item with this
// objectName, or null. It follows childItems() because an item's visual parent need not be its
// QObject parent, so findChild() could miss it.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// A kit field keeps its real editor inside.
QQuickItem *editorOf(QQuickItem *field)
{
    if (!field)
        return nullptr;
    // A missing or empty "editor" property turns into a null pointer here, and the field itself is
    // then taken as the editor.
    if (auto *inner = field->property("editor").value<QQuickItem *>())
        return inner;
    return field;
}
} // namespace

// The pages as the user sees them: what a field shows after an edit beyond
// its limit must be what the page keeps.
class TestSignInViews : public QObject
{
    Q_OBJECT

    struct View : QmlPageHost
    {
        View() : QmlPageHost(Options{.imports = {QStringLiteral("Vorn.SignIn")}, .size = {1000, 800}}) {}

        // Loads the page and returns its state once the page has what it shows:
        // a state with a "loaded" property has finished its load. Null if the
        // page does not load, has no such state or never finishes loading.
        QObject *open(const QString &type, const QString &stateName)
        {
            // A page is loaded as a one-line QML document, for example "LoginView {}", with the
            // module imported by the constructor.
            if (!load(type + QStringLiteral(" {}")))
                return nullptr;
            // The state is looked up in the QObject tree, since it need not be a visual item.
            QObject *st = root->findChild<QObject *>(stateName);
            // indexOfProperty() gives -1 for a state without "loaded", which is then returned at
            // once. Otherwise the event loop runs until the load is done or the wait times out;
            // without this, a late load could overwrite what a test has just set.
            if (st && st->metaObject()->indexOfProperty("loaded") >= 0
                && !QTest::qWaitFor([st] { return st->property("loaded").toBool(); }))
                return nullptr;
            return st;
        }

        // One more key (X) typed into `input` with the cursor at `position`,
        // the way a user would: the window active and the field focused.
        bool typeX(QQuickItem *input, int position)
        {
            // Keys go to the focus item of the active window, so both have to be in place before
            // the key is sent. Each failure comes back as false for the caller's QVERIFY.
            window.requestActivate();
            if (!QTest::qWaitForWindowActive(&window))
                return false;
            input->forceActiveFocus();
            if (!input->hasActiveFocus())
                return false;
            // Set by name, so it works for a single-line input and for a text area alike.
            input->setProperty("cursorPosition", position);
            QTest::keyClick(&window, Qt::Key_X);
            // Lets queued updates finish, so the caller compares the settled text.
            QCoreApplication::processEvents();
            return true;
        }
    };

private slots:
    // The step column says on which wizard step the field is shown: 0 for the first, 1 for the
    // birth step. The editor page has no steps and uses 0 as well.
    void singleLineFieldShowsTheCut_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("stateName");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("step");
        const QString wizard = QStringLiteral("OnboardingView");
        const QString wizardState = QStringLiteral("onboardingState");
        QTest::newRow("wizard nickname") << wizard << wizardState << "nicknameInput" << QByteArray("nickname") << 20 << 0;
        QTest::newRow("wizard city") << wizard << wizardState << "cityInput" << QByteArray("city") << 20 << 0;
        QTest::newRow("wizard bio") << wizard << wizardState << "bioInput" << QByteArray("bio") << 80 << 0;
        QTest::newRow("wizard birth date") << wizard << wizardState << "birthDateInput" << QByteArray("birthDate") << 10
                                           << 1;
        QTest::newRow("wizard birth time") << wizard << wizardState << "birthTimeInput" << QByteArray("birthTime") << 5
                                           << 1;
        QTest::newRow("wizard birth city") << wizard << wizardState << "birthCityInput" << QByteArray("birthCity") << 20
                                           << 1;
        const QString editor = QStringLiteral("EditProfileView");
        const QString editorState = QStringLiteral("profileEditState");
        QTest::newRow("editor nickname") << editor << editorState << "nicknameInput" << QByteArray("nickname") << 20 << 0;
        QTest::newRow("editor city") << editor << editorState << "cityInput" << QByteArray("city") << 20 << 0;
        QTest::newRow("editor birth place") << editor << editorState << "birthCityInput" << QByteArray("birthCity") << 20
                                            << 0;
    }
    void singleLineFieldShowsTheCut()
    {
        QFETCH(QString, view);
        QFETCH(QString, stateName);
        QFETCH(QString, field);
        QFETCH(QByteArray, property);
        QFETCH(int, limit);
        QFETCH(int, step);
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        View v;
        QObject *st = v.open(view, stateName);
        QVERIFY(st);
        if (step == 1) {
            // The wizard does not leave its first step without a nickname.
            QVERIFY(st->setProperty("nickname", QStringLiteral("雨")));
            // The state is known here only as a QObject, so next() is called by name; the result
            // is false if there is no such method. The step changes after the save is answered,
            // hence the wait below.
            QVERIFY(QMetaObject::invokeMethod(st, "next"));
            QTRY_COMPARE(st->property("step").toInt(), 1);
        }
        QQuickItem *input = editorOf(findItem(v.root.get(), field));
        QVERIFY2(input, qPrintable(field));
        // Rules out a field that exists but belongs to a step not on show; such an item could not
        // take the focus.
        QTRY_VERIFY(input->isVisible());
        // The field already full, then one more key.
        const QString typed(limit + 1, QChar(0x96E8));
        QVERIFY(st->setProperty(property, typed.left(limit)));
        // The text has to reach the control before the key is sent, or the X would land in an
        // older, shorter text and no cut would happen.
        QTRY_COMPARE(input->property("text").toString(), typed.left(limit));
        // With a limit of 20 the cursor stands behind the 20th character and the X would be the
        // 21st, so the cut has to remove exactly that key.
        QVERIFY(v.typeX(input, limit));
        QCOMPARE(st->property(property).toString(), typed.left(limit));
        // The state alone is not enough: it can hold 20 characters while the control still shows
        // 21, because its kept value never changed.
        QCOMPARE(input->property("text").toString(), typed.left(limit));
    }

    // The same check for the multi-line introduction, whose limit is 200 on both pages.
    void introductionEditorShowsTheCut_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("stateName");
        QTest::newRow("profile editing page") << "ProfileEditPage" << "profileEditPageState";
        QTest::newRow("full profile editor") << "EditProfileView" << "profileEditState";
    }
    void introductionEditorShowsTheCut()
    {
        QFETCH(QString, view);
        QFETCH(QString, stateName);
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        View v;
        QObject *st = v.open(view, stateName);
        QVERIFY(st);
        const QString full(200, QChar(0x96E8));
        QVERIFY(st->setProperty("bio", full));
        QQuickItem *area = editorOf(findItem(v.root.get(), QStringLiteral("bioInput")));
        QVERIFY(area);
        // As with the single-line fields, the key may be sent only once the control holds the full
        // text.
        QTRY_COMPARE(area->property("text").toString(), full);
        QVERIFY(v.typeX(area, full.size()));
        QCOMPARE(st->property("bio").toString(), full);
        QCOMPARE(area->property("text").toString(), full);
    }

    // Screen readers name every field of the profile editing page by the
    // label the page shows above it.
    void profileFieldsAreNamedByTheirLabels_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("nickname") << "nicknameInput" << "昵称";
        QTest::newRow("city") << "cityInput" << "城市";
        QTest::newRow("introduction") << "bioInput" << "一句话介绍";
        QTest::newRow("birth date") << "birthDateInput" << "出生日期";
        QTest::newRow("birth time") << "birthTimeInput" << "出生时间";
        QTest::newRow("birth city") << "birthCityInput" << "出生城市";
    }
    void profileFieldsAreNamedByTheirLabels()
    {
        QFETCH(QString, field);
        QFETCH(QString, label);
        StoreFixture f;
        QVERIFY(f.signIn(kPhone));
        View v;
        QVERIFY(v.open(QStringLiteral("ProfileEditPage"), QStringLiteral("profileEditPageState")));
        // The name is checked on the inner editor, since that is the item that takes the keyboard
        // focus and is announced.
        QQuickItem *input = editorOf(findItem(v.root.get(), field));
        QVERIFY2(input, qPrintable(field));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(input);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), label);
        // The role matters as well as the name: it tells a screen reader that text can be entered
        // here.
        QCOMPARE(face->role(), QAccessible::EditableText);
    }

    // "获取验证码" greys out once pressed: the keyboard goes on to the code
    // field, never nowhere.
    void codeButtonHandsTheFocusToTheCodeField()
    {
        StoreFixture f;
        View v;
        QObject *st = v.open(QStringLiteral("LoginView"), QStringLiteral("loginState"));
        QVERIFY(st);
        // The button is enabled only for a valid phone, and setting one here makes the test
        // independent of the demo number.
        QVERIFY(st->setProperty("phone", kPhone));
        QQuickItem *button = findItem(v.root.get(), QStringLiteral("codeButton"));
        QQuickItem *code = findItem(v.root.get(), QStringLiteral("codeField"));
        QVERIFY(button && code);
        v.window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&v.window));
        QTRY_VERIFY(button->isEnabled());
        // Focus is given as if by the Tab key, and Space then presses the button, so the mouse
        // plays no part.
        button->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(button->hasActiveFocus());
        QTest::keyClick(&v.window, Qt::Key_Space);
        // Qt Quick takes the active focus away from an item that becomes disabled, so without a
        // deliberate move the next key would reach no control.
        QTRY_VERIFY(!button->isEnabled());
        QTRY_VERIFY(code->hasActiveFocus());
    }
};

QTEST_MAIN(TestSignInViews)
#include "tst_signin_views.moc"
