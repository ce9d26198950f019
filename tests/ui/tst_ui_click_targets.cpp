#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// Click targets come only from the kit: no screen draws its own button from a
// raw Qt Quick control or a mouse area, since only the kit's kinds answer a
// screen reader's press, Return and Space, draw the focus ring and report the
// disabled state. Reads the QML sources of every feature.
class TstUiClickTargets : public QObject
{
    Q_OBJECT

    // Files rewritten on another branch; each leaves this list once it uses
    // the kit's kinds.
    static QStringList notYetKit()
    {
        return {
            QStringLiteral("features/chat/ChatsView.qml"),
            QStringLiteral("features/discover/DiscoverView.qml"),
            QStringLiteral("features/discover/DiscoverCardView.qml"),
            QStringLiteral("features/discover/DeckButton.qml"),
            QStringLiteral("features/discover/EnergyStrip.qml"),
        };
    }

public:
    // The raw click targets in `qml`, as "line: text".
    static QStringList rawTargets(const QString &qml)
    {
        // A declaration of a Qt Quick button type or a MouseArea, including
        // as a delegate, an inline component's base, a qualified type
        // (Controls.Button) or the root of the file.
        static const QRegularExpression raw(QStringLiteral(
            R"(^\s*(?:[\w.]+\s*:\s*)?(?:component\s+\w+\s*:\s*)?(?:\w+\.)?)"
            R"((Button|AbstractButton|RoundButton|ToolButton|DelayButton|ItemDelegate|CheckBox|RadioButton|Switch|SwitchDelegate|CheckDelegate|RadioDelegate|MouseArea)\s*\{)"));
        QStringList out;
        const QStringList lines = qml.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (raw.match(lines.at(i)).hasMatch())
                out.append(QStringLiteral("%1: %2").arg(i + 1).arg(lines.at(i).trimmed()));
        }
        return out;
    }

private slots:
    // The scan itself: what it must catch and what it must let through.
    void scanFinds_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<int>("found");
        QTest::newRow("button") << "Item {\n    Button {\n        text: \"a\"\n    }\n}" << 1;
        QTest::newRow("root") << "AbstractButton {\n}" << 1;
        QTest::newRow("delegate") << "Repeater {\n    delegate: Button {\n    }\n}" << 1;
        QTest::newRow("component") << "Item {\n    component Chip: RadioButton {\n    }\n}" << 1;
        QTest::newRow("qualified") << "Item {\n    Controls.CheckBox {\n    }\n}" << 1;
        QTest::newRow("mouse area") << "Rectangle {\n    MouseArea { anchors.fill: parent }\n}" << 1;
        QTest::newRow("kit kinds") << "Item {\n    GhostButton {\n    }\n    RowButton {\n    }\n    KitSwitch {\n    }\n}" << 0;
        QTest::newRow("brand") << "BrandButton {\n    title: \"发送\"\n}" << 0;
        QTest::newRow("comment") << "// a Button { in prose\nItem {}" << 0;
    }
    void scanFinds()
    {
        QFETCH(QString, qml);
        QFETCH(int, found);
        QCOMPARE(rawTargets(qml).size(), found);
    }

    void featuresUseKitKindsOnly()
    {
        const QDir root(QStringLiteral(VORN_SOURCE_DIR));
        QStringList offenders;
        int files = 0;
        QDirIterator it(root.filePath(QStringLiteral("features")), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = root.relativeFilePath(path);
            if (notYetKit().contains(rel))
                continue;
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++files;
            for (const QString &hit : rawTargets(QString::fromUtf8(file.readAll())))
                offenders.append(rel + QLatin1Char(':') + hit);
        }
        QVERIFY(files > 50);
        QVERIFY2(offenders.isEmpty(), qPrintable(QLatin1Char('\n') + offenders.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TstUiClickTargets)
#include "tst_ui_click_targets.moc"
