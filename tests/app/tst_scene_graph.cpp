/*
 * Checks the renderer choice in three parts, each with its own table: whether the two backend
 * settings count as a user's choice, whether a device folder holds a render node, and which
 * renderer follows from those two answers. The inputs are passed as arguments, so the results
 * don't depend on the graphics hardware or environment of the machine running the tests.
 * userChoice also chains the first part into the last.
 */
#include <SceneGraphChoice.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Qt Quick's software renderer where there is no GPU render node, the
// default where there is one, and the renderer the user names always.
class TestSceneGraph : public QObject
{
    Q_OBJECT
private slots:
    void choice_data()
    {
        QTest::addColumn<bool>("userSet");
        QTest::addColumn<bool>("renderNode");
        QTest::addColumn<bool>("software");
        QTest::newRow("no GPU") << false << false << true;
        QTest::newRow("GPU") << false << true << false;
        QTest::newRow("no GPU, user's backend") << true << false << false;
        QTest::newRow("GPU, user's backend") << true << true << false;
    }
    // Compares only whether software was picked, so the rows with false don't tell which other
    // renderer was returned.
    void choice()
    {
        QFETCH(bool, userSet);
        QFETCH(bool, renderNode);
        QFETCH(bool, software);
        QCOMPARE(SceneGraphChoice::choose(userSet, renderNode) == SceneGraphChoice::Renderer::Software, software);
    }

    // QSG_RHI_BACKEND alone names an accelerated renderer: forcing software
    // over it would ignore the user.
    void userChoice_data()
    {
        QTest::addColumn<QString>("quick");
        QTest::addColumn<QString>("rhi");
        QTest::addColumn<bool>("chose");
        QTest::newRow("neither") << QString() << QString() << false;
        // A value of nothing but spaces counts as unset, so a blank variable doesn't block the
        // software fallback.
        QTest::newRow("blank values") << QStringLiteral(" ") << QString() << false;
        QTest::newRow("QT_QUICK_BACKEND") << QStringLiteral("software") << QString() << true;
        QTest::newRow("QSG_RHI_BACKEND alone") << QString() << QStringLiteral("vulkan") << true;
        QTest::newRow("both") << QStringLiteral("rhi") << QStringLiteral("opengl") << true;
    }
    // With no render node, software must be the exact opposite of "chose": the blank row gives
    // false and so software, while "vulkan" alone gives true and keeps the user's renderer.
    void userChoice()
    {
        QFETCH(QString, quick);
        QFETCH(QString, rhi);
        QFETCH(bool, chose);
        QCOMPARE(SceneGraphChoice::userChoseRenderer(quick, rhi), chose);
        // Without a render node, a named renderer is kept rather than replaced by software.
        QCOMPARE(SceneGraphChoice::choose(SceneGraphChoice::userChoseRenderer(quick, rhi), false)
                     == SceneGraphChoice::Renderer::Software,
                 !chose);
    }

    void renderNodeFound_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("found");
        QTest::newRow("empty") << QStringList{} << false;
        QTest::newRow("card only") << QStringList{"card0"} << false;
        QTest::newRow("render node") << QStringList{"card0", "renderD128"} << true;
    }
    void renderNodeFound()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, found);
        QTemporaryDir dir;
        // Empty ordinary files stand in for devices, so detection here rests on the entry names:
        // "card0" alone is not enough, "renderD128" is.
        for (const QString &e : entries) {
            QFile f(dir.filePath(e));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(SceneGraphChoice::hasRenderNode(dir.path()), found);
        // A folder that doesn't exist must read as having no render node.
        QVERIFY(!SceneGraphChoice::hasRenderNode(dir.filePath(QStringLiteral("missing"))));
    }
};

QTEST_MAIN(TestSceneGraph)
#include "tst_scene_graph.moc"
