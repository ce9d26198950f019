#include "ClusterCaret.h"

#include <GraphemeBreakTable.h>
#include <TextRules.h>

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// The caret, the selection, Backspace and Delete of a real field step over
// whole characters as Unicode's own table draws them, whatever moves them: a
// key, a click, a double click or an input method.
class TstUiClusterCaret : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;
    QQuickWindow *m_window = nullptr;
    // Rows of the table each kind of field walked (a field may keep another
    // text than it was given: a multi-line editor turns CR into a paragraph).
    int m_walked[2] = {0, 0};
    int m_rows = 0;

    QQuickItem *field(const char *name)
    {
        auto *f = m_root->property(name).value<QQuickItem *>();
        f->forceActiveFocus();
        return f;
    }

    static QString textOf(QQuickItem *f) { return f->property("text").toString(); }
    static int caretOf(QQuickItem *f) { return f->property("cursorPosition").toInt(); }

    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(m_window, Qt::Key(k), mods); }

    // Puts `text` in the field with the caret at `caret`; false when the
    // field keeps another text.
    static bool give(QQuickItem *f, const QString &text, int caret)
    {
        f->setProperty("text", text);
        if (textOf(f) != text)
            return false;
        f->setProperty("cursorPosition", caret);
        return caretOf(f) == caret;
    }

    void walk(const char *name, int kind)
    {
        QFETCH(QString, text);
        QFETCH(QList<qsizetype>, ends);
        QQuickItem *f = field(name);
        QVERIFY(f->hasActiveFocus());
        if (!give(f, text, 0)) {
            // Only a line break or a control character may be kept otherwise.
            const bool control = std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
            QVERIFY2(control, qPrintable(QStringLiteral("the field keeps \"%1\"").arg(textOf(f))));
            return;
        }
        ++m_walked[kind];

        // Right from the start stops at every end of a character, and nowhere else.
        // Right goes forward in a left-to-right text and back in a
        // right-to-left one, as the field lays it out.
        const bool rtl = kind == 0 ? firstStrongIsRightToLeft(text) : text.isRightToLeft();
        const int forward = rtl ? Qt::Key_Left : Qt::Key_Right;
        const int backward = rtl ? Qt::Key_Right : Qt::Key_Left;
        QList<qsizetype> stops;
        for (qsizetype i = 0; i <= ends.size(); ++i) {
            key(forward);
            if (!stops.isEmpty() && stops.last() == caretOf(f))
                break;
            stops.append(caretOf(f));
        }
        QCOMPARE(stops, ends);
        // Left back from the end, the same stops in turn.
        QList<qsizetype> back;
        for (qsizetype i = 0; i <= ends.size(); ++i) {
            key(backward);
            back.prepend(caretOf(f));
            if (caretOf(f) == 0)
                break;
        }
        QList<qsizetype> starts = ends;
        starts.removeLast();
        starts.prepend(0);
        QCOMPARE(back, starts);

        // Shift+Right selects the first character whole.
        key(forward, Qt::ShiftModifier);
        QCOMPARE(f->property("selectionStart").toInt(), 0);
        QCOMPARE(f->property("selectionEnd").toInt(), int(ends.first()));

        // Backspace at the end removes the last character whole, Delete at
        // the start the first one.
        const qsizetype lastStart = ends.size() > 1 ? ends.at(ends.size() - 2) : 0;
        QVERIFY(give(f, text, int(text.size())));
        key(Qt::Key_Backspace);
        QCOMPARE(textOf(f), text.left(lastStart));
        QCOMPARE(caretOf(f), int(lastStart));
        QVERIFY(give(f, text, 0));
        key(Qt::Key_Delete);
        QCOMPARE(textOf(f), text.mid(ends.first()));
        QCOMPARE(caretOf(f), 0);
    }

    // A single-line field's direction: its first letter or number that has
    // one, Arabic digits counting as right to left.
    static bool firstStrongIsRightToLeft(const QString &text)
    {
        for (const QChar c : text) {
            if (c.direction() == QChar::DirL)
                return false;
            if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL || c.direction() == QChar::DirAN)
                return true;
        }
        return false;
    }

    static const QString &sample()
    {
        // A joined family, then two flags: Qt's own rules split both flags.
        static const QString s = QStringLiteral("👨‍👩‍👧‍👦🇨🇳🇺🇸");
        return s;
    }

    void fields_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("TextField") << QByteArray("single");
        QTest::newRow("TextArea") << QByteArray("tall");
    }

private slots:
    void initTestCase()
    {
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral(VORN_QML_DIR));
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport QtQuick.Controls.Basic\nimport Vorn.UI\n"
                          "Window { width: 600; height: 300; visible: true\n"
                          "  property alias single: s\n  property alias tall: t\n"
                          "  TextField { id: s; width: 560; height: 40; selectByMouse: true; font.pixelSize: 20 }\n"
                          "  TextArea { id: t; y: 60; width: 560; height: 200; selectByMouse: true; font.pixelSize: 20;"
                          " textFormat: TextEdit.PlainText }\n"
                          "  ClusterCaret { target: s }\n  ClusterCaret { target: t }\n}\n",
                          QUrl(QStringLiteral("qrc:/inline/ClusterCaret.qml")));
        m_root.reset(component.create());
        QVERIFY2(m_root, qPrintable(component.errorString()));
        m_window = qobject_cast<QQuickWindow *>(m_root.get());
        QVERIFY(m_window);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // The fonts here lack some scripts of the table, which Qt says once
        // per font and script: said here, before any test listens.
        QFile table(QString::fromLatin1(GraphemeBreakTable::kPath));
        QVERIFY(table.open(QIODevice::ReadOnly));
        for (const QByteArray &line : table.readAll().split('\n')) {
            QString text;
            for (const QByteArray &token : line.left(line.indexOf('#')).split(' ')) {
                bool hex = false;
                const char32_t cp = token.toUInt(&hex, 16);
                if (hex)
                    text += QString::fromUcs4(&cp, 1);
            }
            for (const char *name : {"single", "tall"}) {
                QQuickItem *f = m_root->property(name).value<QQuickItem *>();
                f->setProperty("text", text);
                for (int pos = 0; pos <= text.size(); ++pos)
                    QMetaObject::invokeMethod(f, "positionToRectangle", Q_ARG(int, pos));
            }
        }
        m_window->grabWindow();
    }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void cleanupTestCase() { m_root.reset(); }

    void singleLineWalksTheTable_data() { m_rows = GraphemeBreakTable::addRows(); QVERIFY(m_rows > 0); }
    void singleLineWalksTheTable() { walk("single", 0); }
    void multiLineWalksTheTable_data() { QVERIFY(GraphemeBreakTable::addRows() > 0); }
    void multiLineWalksTheTable() { walk("tall", 1); }
    // The single-line field walked every line; the multi-line one all but
    // those with a line break or control character, which it keeps otherwise.
    void walkedTheTable()
    {
        QVERIFY(m_rows > 0);
        QCOMPARE(m_walked[0], m_rows);
        QVERIFY2(m_walked[1] > m_rows * 8 / 10, qPrintable(QStringLiteral("%1 of %2").arg(m_walked[1]).arg(m_rows)));
    }

    // Home, Right, Right, Backspace: the second flag goes whole, and Ctrl+Z
    // brings it back whole.
    void backspaceAfterAFlag_data() { fields_data(); }
    void backspaceAfterAFlag()
    {
        QFETCH(QByteArray, name);
        QQuickItem *f = field(name.constData());
        QVERIFY(give(f, sample(), int(sample().size())));
        key(Qt::Key_Home);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        key(Qt::Key_Backspace);
        QCOMPARE(textOf(f), QStringLiteral("👨‍👩‍👧‍👦🇺🇸"));
        QCOMPARE(caretOf(f), 11);
        key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(textOf(f), sample());
    }

    // A click anywhere over the text, a double click and the input method's
    // caret leave no end inside a character.
    void clickLandsBetweenCharacters_data() { fields_data(); }
    void clickLandsBetweenCharacters()
    {
        QFETCH(QByteArray, name);
        QQuickItem *f = field(name.constData());
        const QString text = sample() + QStringLiteral(" e\u0301\u0301 🏳️‍🌈 1\uFE0F\u20E3");
        QVERIFY(give(f, text, 0));
        int clicks = 0;
        for (int pos = 1; pos < text.size(); ++pos) {
            QRectF r;
            QMetaObject::invokeMethod(f, "positionToRectangle", Q_RETURN_ARG(QRectF, r), Q_ARG(int, pos));
            const QPoint at = f->mapToScene(r.center()).toPoint();
            QTest::mouseClick(m_window, Qt::LeftButton, {}, at);
            ++clicks;
            QVERIFY2(TextRules::isBoundary(text, caretOf(f)), qPrintable(QStringLiteral("clicked at %1, caret at %2").arg(pos).arg(caretOf(f))));
            QTest::mouseDClick(m_window, Qt::LeftButton, {}, at);
            const int start = f->property("selectionStart").toInt();
            const int end = f->property("selectionEnd").toInt();
            QVERIFY2(TextRules::isBoundary(text, start) && TextRules::isBoundary(text, end),
                     qPrintable(QStringLiteral("double click at %1 selected %2..%3").arg(pos).arg(start).arg(end)));
            QCOMPARE(textOf(f), text);
        }
        QVERIFY(clicks > 0);

        for (int pos = 0; pos <= text.size(); ++pos) {
            QInputMethodEvent event(QString(), {QInputMethodEvent::Attribute(QInputMethodEvent::Selection, pos, 0)});
            QCoreApplication::sendEvent(f, &event);
            QVERIFY2(TextRules::isBoundary(text, caretOf(f)), qPrintable(QStringLiteral("put at %1, caret at %2").arg(pos).arg(caretOf(f))));
        }
    }

    // Words at a time, with Ctrl: the caret, a selection and a deleted word
    // end between characters.
    void wordsEndBetweenCharacters_data() { fields_data(); }
    void wordsEndBetweenCharacters()
    {
        QFETCH(QByteArray, name);
        QQuickItem *f = field(name.constData());
        const QString text = QStringLiteral("ab ") + sample() + QStringLiteral(" cd ") + sample();
        QVERIFY(give(f, text, 0));
        for (int i = 0; i < 8; ++i) {
            key(Qt::Key_Right, Qt::ControlModifier);
            QVERIFY2(TextRules::isBoundary(text, caretOf(f)), qPrintable(QString::number(caretOf(f))));
        }
        QVERIFY(give(f, text, 0));
        for (int i = 0; i < 8; ++i) {
            key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(TextRules::isBoundary(text, f->property("selectionEnd").toInt()));
        }
        QVERIFY(give(f, text, int(text.size())));
        for (int i = 0; i < 6 && !textOf(f).isEmpty(); ++i) {
            const QString before = textOf(f);
            key(Qt::Key_Backspace, Qt::ControlModifier);
            const QString after = textOf(f);
            QVERIFY(before.startsWith(after));
            QVERIFY2(TextRules::isBoundary(before, int(after.size())), qPrintable(after));
        }
        QVERIFY(give(f, text, 0));
        for (int i = 0; i < 6 && !textOf(f).isEmpty(); ++i) {
            const QString before = textOf(f);
            key(Qt::Key_Delete, Qt::ControlModifier);
            const QString after = textOf(f);
            QVERIFY(before.endsWith(after));
            QVERIFY2(TextRules::isBoundary(before, int(before.size() - after.size())), qPrintable(after));
        }
    }

    // At either end the key goes on to the page, as the field's own does.
    void edgesLetTheKeyGoOn()
    {
        QQuickItem *f = field("single");
        QVERIFY(give(f, sample(), 0));
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QCoreApplication::sendEvent(f, &left);
        QVERIFY(!left.isAccepted());
        QVERIFY(give(f, sample(), int(sample().size())));
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(f, &right);
        QVERIFY(!right.isAccepted());
    }
};

QTEST_MAIN(TstUiClusterCaret)
#include "tst_ui_cluster_caret.moc"
