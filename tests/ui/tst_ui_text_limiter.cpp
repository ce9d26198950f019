/*
 * Types, composes and pastes into live Qt Quick editors as a user would, and checks that an edit
 * ends up within a limit counted in user-perceived characters, while text set by the page stays
 * whole. Two builders each make a small window from inline QML and return the item that takes the
 * input; the window stays in a shared member, where tests also read the page's stored value. The
 * cutting functions are checked on their own too, from a table and without a window.
 */
#include "KitText.h"
#include "TextLimiter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// Qt Test runs the private slots. A slot named with `_data` fills the table for the slot of the
// same name, which then runs once per row, with init() before and cleanup() after each row.
class TstUiTextLimiter : public QObject
{
    Q_OBJECT
private:
    // Shared by all tests. Declared before m_root, so the window is destroyed before its engine.
    std::unique_ptr<QQmlEngine> m_engine;
    // Owns the window of the running test. The pointers that field() and editField() return belong
    // to it and dangle after the next reset.
    std::unique_ptr<QObject> m_root;

    // `control` becomes part of the QML source as a bare type name, since the braces and
    // properties are added here. Returns null when the window can't be built, so callers verify
    // the result first.
    QQuickItem *field(const QByteArray &control)
    {
        m_root.reset();
        const QByteArray qml = "import QtQuick\nimport QtQuick.Controls.Basic\nimport Vorn.UI\n"
                               "Window { width: 400; height: 300; visible: true\n"
                               "  property alias field: f\n"
                               "  " + control + " { id: f; width: 300; height: 80; focus: true }\n"
                               "  TextLimiter { target: f; limit: 5 }\n}\n";
        QQmlComponent component(m_engine.get());
        component.setData(qml, QUrl(QStringLiteral("qrc:/inline/Limiter.qml")));
        // The warning carries the QML error into the log, and init() makes it fail the test as
        // well.
        if (component.isError()) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        m_root.reset(component.create());
        auto *window = qobject_cast<QQuickWindow *>(m_root.get());
        // Later key clicks go to the window, which passes them to the item with active focus, so
        // it has to be shown before focus is forced.
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        auto *f = m_root->property("field").value<QQuickItem *>();
        f->forceActiveFocus();
        return f;
    }

    // The kit's field bound to a page's stored value, as the screens use it;
    // the page takes each edit as `store` writes it. Gives the field's editor.
    QQuickItem *editField(bool tall, const QByteArray &store)
    {
        m_root.reset();
        QQmlComponent component(m_engine.get());
        // `store` is a JavaScript expression over `t`, the edited text: "t" keeps it as it is,
        // "KitText.limited(t, 5)" cuts it again. An edit runs from onEdited to `stored`, and back
        // into the field through the `text` binding.
        component.setData(QByteArray("import QtQuick\nimport Vorn.UI\n"
                                     "Window { width: 400; height: 300; visible: true\n"
                                     "  property string stored: \"\"\n"
                                     "  property alias field: e\n"
                                     "  EditField { id: e; width: 300; limit: 5; tall: ")
                              + (tall ? "true" : "false") + "; text: stored; onEdited: t => stored = " + store
                              + " }\n}\n",
                          QUrl(QStringLiteral("qrc:/inline/Edit.qml")));
        m_root.reset(component.create());
        // A compile error also makes create() return null, so this one check covers both failures.
        if (!m_root) {
            qWarning().noquote() << component.errorString();
            return nullptr;
        }
        if (!QTest::qWaitForWindowExposed(qobject_cast<QQuickWindow *>(m_root.get())))
            return nullptr;
        // Two hops: `field` is the EditField, and its `editor` is the inner item that takes input
        // and has the caret.
        auto *editor = m_root->property("field").value<QQuickItem *>()->property("editor").value<QQuickItem *>();
        editor->forceActiveFocus();
        return editor;
    }

    // Sends one input method event: `text` is inserted for good and `preedit` becomes the word
    // still being composed. An empty `preedit` ends the composition.
    static void commit(QQuickItem *target, const QString &text, const QString &preedit = {})
    {
        QList<QInputMethodEvent::Attribute> attrs;
        // Puts the caret after the composed word, at 2 for "qi"; the length 1 makes it visible.
        if (!preedit.isEmpty())
            attrs << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, preedit.size(), 1);
        QInputMethodEvent event(preedit, attrs);
        event.setCommitString(text);
        // sendEvent delivers at once, so the tests can compare the text right after the call.
        QCoreApplication::sendEvent(target, &event);
    }

private slots:
    void initTestCase()
    {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral(VORN_QML_DIR));
    }
    // Set again for each run because Qt Test drops the setting when a test function ends. A QML
    // binding error, for example, then fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void cleanup() { m_root.reset(); }

    // `limit` and `count` are in user-perceived characters, and `count` is that of the uncut text,
    // so it may exceed the limit.
    void cut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        QTest::newRow("ascii") << "abcdef" << 3 << "abc" << 6;
        QTest::newRow("shorter than limit") << "ab" << 5 << "ab" << 2;
        QTest::newRow("exact") << "abc" << 3 << "abc" << 3;
        QTest::newRow("cjk") << QStringLiteral("你好世界朋友") << 4 << QStringLiteral("你好世界") << 6;
        // One family emoji is seven code points joined by ZWJ: one character.
        QTest::newRow("zwj family") << QStringLiteral("👨‍👩‍👧‍👦好吗") << 2 << QStringLiteral("👨‍👩‍👧‍👦好") << 3;
        QTest::newRow("skin tone") << QStringLiteral("👍🏽👍🏽👍🏽") << 2 << QStringLiteral("👍🏽👍🏽") << 3;
        // A flag is two regional indicators, each a surrogate pair. The cut has to fall after the
        // first two of the four, never inside a pair.
        QTest::newRow("flag") << QStringLiteral("🇨🇳🇨🇳") << 1 << QStringLiteral("🇨🇳") << 2;
        QTest::newRow("combining") << QStringLiteral("e\u0301e\u0301e\u0301") << 2 << QStringLiteral("e\u0301e\u0301") << 3;
        QTest::newRow("supplementary cjk") << QStringLiteral("𠀀𠀁𠀂") << 2 << QStringLiteral("𠀀𠀁") << 3;
        // Zero is a real limit and leaves nothing; the negative value in the next row means no
        // limit.
        QTest::newRow("zero") << "abc" << 0 << "" << 3;
        QTest::newRow("no limit") << "abc" << -1 << "abc" << 3;
        QTest::newRow("empty") << "" << 3 << "" << 0;
    }
    void cut()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QFETCH(int, count);
        QCOMPARE(TextLimiter::cut(text, limit), expected);
        // The kit's function, which QML pages also call, must agree with TextLimiter on every row.
        QCOMPARE(KitText::limited(text, limit), expected);
        QCOMPARE(TextLimiter::graphemeCount(text), count);
    }

    void cutsUserEdits_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::newRow("TextField") << QByteArray("TextField");
        QTest::newRow("TextArea") << QByteArray("TextArea");
    }
    void cutsUserEdits()
    {
        QFETCH(QByteArray, control);
        QQuickItem *f = field(control);
        QVERIFY(f);
        // Two characters leave room for three of the next five: the family, 世 and 界. 再见 is
        // dropped.
        commit(f, QStringLiteral("你好"));
        commit(f, QStringLiteral("👨‍👩‍👧‍👦世界再见"));
        QCOMPARE(f->property("text").toString(), QStringLiteral("你好👨‍👩‍👧‍👦世界"));
        // The caret counts UTF-16 units, not characters: 2 + 11 + 2 = 15 here, though the text is
        // five characters long.
        QCOMPARE(f->property("cursorPosition").toInt(), f->property("text").toString().size());
        // Further typing at the limit is refused.
        QTest::keyClick(f->window(), 'x');
        QTest::keyClick(f->window(), 'y');
        QCOMPARE(f->property("text").toString(), QStringLiteral("你好👨‍👩‍👧‍👦世界"));
    }

    void neverCutsComposition_data() { cutsUserEdits_data(); }
    void neverCutsComposition()
    {
        QFETCH(QByteArray, control);
        QQuickItem *f = field(control);
        QVERIFY(f);
        commit(f, QStringLiteral("一二三四"));
        // The input method commits a word and keeps composing the next one.
        commit(f, QStringLiteral("五六"), QStringLiteral("qi"));
        // Six characters stand in a field limited to five, because cutting now would disturb the
        // word being composed.
        QVERIFY(f->property("inputMethodComposing").toBool());
        QCOMPARE(f->property("text").toString(), QStringLiteral("一二三四五六"));
        QCOMPARE(f->property("preeditText").toString(), QStringLiteral("qi"));
        // Composition ends: now the edit is cut.
        commit(f, QStringLiteral("七"));
        // With 七 the text is seven characters long; the cut back to five takes 六 as well, which
        // had been let through during composition.
        QVERIFY(!f->property("inputMethodComposing").toBool());
        QCOMPARE(f->property("text").toString(), QStringLiteral("一二三四五"));
    }

    // Through the kit's field bound to page state, as the screens use it.
    void editFieldLimitReachesState_data()
    {
        QTest::addColumn<bool>("tall");
        QTest::newRow("single line") << false;
        QTest::newRow("tall") << true;
    }
    void editFieldLimitReachesState()
    {
        QFETCH(bool, tall);
        // "t" stores whatever the page is told, so a five-character `stored` shows that the field
        // itself did the cutting.
        QQuickItem *editor = editField(tall, "t");
        QVERIFY(editor);
        commit(editor, QStringLiteral("一二三四"));
        commit(editor, QStringLiteral("五六"), QStringLiteral("qi"));
        QCOMPARE(editor->property("preeditText").toString(), QStringLiteral("qi"));
        commit(editor, QStringLiteral("七"));
        QCOMPARE(editor->property("text").toString(), QStringLiteral("一二三四五"));
        QCOMPARE(m_root->property("stored").toString(), QStringLiteral("一二三四五"));
        // A longer value from the page's state (arriving later, as answers do) is shown whole.
        QCoreApplication::processEvents();
        // Twelve characters against a limit of five. This also needs the `text: stored` binding to
        // have outlived the user's edits.
        m_root->setProperty("stored", QStringLiteral("服务端给的很长的一段文字"));
        QCOMPARE(editor->property("text").toString(), QStringLiteral("服务端给的很长的一段文字"));
    }

    // A paste in the middle of a nearly full field: what was written stays,
    // the paste is cut to the room left, the caret follows what was kept. Also
    // through the kit's field whose page keeps the first N characters, as the
    // screens' states do: the page hears of the edit only once it is cut.
    void pasteInTheMiddleKeepsTheEnd_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::newRow("TextField") << QByteArray("TextField");
        QTest::newRow("TextArea") << QByteArray("TextArea");
        QTest::newRow("EditField") << QByteArray("EditField");
        QTest::newRow("EditField, tall") << QByteArray("EditField { tall: true }");
    }
    void pasteInTheMiddleKeepsTheEnd()
    {
        QFETCH(QByteArray, control);
        QQuickItem *f = nullptr;
        // For these rows `control` only picks the branch and the `tall` flag; it is not used as
        // QML.
        if (control.startsWith("EditField"))
            f = editField(control.contains("tall"), "KitText.limited(t, 5)");
        else
            f = field(control);
        QVERIFY(f);
        commit(f, QStringLiteral("一二三四"));
        // Four characters with the caret after the second leave room for one more, so only the
        // first of the two pasted flags fits.
        f->setProperty("cursorPosition", 2);
        QGuiApplication::clipboard()->setText(QStringLiteral("🇨🇳🇺🇸"));
        QTest::keyClick(f->window(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f->property("text").toString(), QStringLiteral("一二🇨🇳三四"));
        // The caret moves from 2 past the four UTF-16 units of one flag.
        QCOMPARE(f->property("cursorPosition").toInt(), 6);
        // Only the page made by editField() has `stored`; for the others the property is invalid
        // and the check is skipped.
        if (m_root->property("stored").isValid())
            QCOMPARE(m_root->property("stored").toString(), QStringLiteral("一二🇨🇳三四"));
        // Full: a key typed in the middle changes nothing.
        QTest::keyClick(f->window(), 'x');
        QCOMPARE(f->property("text").toString(), QStringLiteral("一二🇨🇳三四"));
        QCOMPARE(f->property("cursorPosition").toInt(), 6);
    }

    void leavesPageSetTextWhole_data() { cutsUserEdits_data(); }
    void leavesPageSetTextWhole()
    {
        QFETCH(QByteArray, control);
        QQuickItem *f = field(control);
        QVERIFY(f);
        QVERIFY(f->hasActiveFocus()); // even while the user is in the field
        // Setting the property sends no input event, so the thirteen characters stay although the
        // limit is five.
        f->setProperty("text", QStringLiteral("来自服务器的一段很长的简介"));
        QCOMPARE(f->property("text").toString(), QStringLiteral("来自服务器的一段很长的简介"));
    }
};

QTEST_MAIN(TstUiTextLimiter)
#include "tst_ui_text_limiter.moc"
