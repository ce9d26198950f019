#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// Click targets come only from the kit: no screen draws its own button from a
// raw Qt Quick control, a mouse area or a tap handler, since only the kit's
// kinds answer a screen reader's press, Return and Space, draw the focus ring
// and report the disabled state. Reads the QML sources of every feature.
class TstUiClickTargets : public QObject
{
    Q_OBJECT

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
        // A tap handler is a click target too, unless it answers only the
        // right button (a context menu, which the Menu key also opens).
        static const QRegularExpression tap(QStringLiteral(R"(^\s*TapHandler\s*\{)"));
        static const QRegularExpression rightOnly(QStringLiteral(R"(acceptedButtons\s*:\s*Qt\.RightButton\s*(?:[;}]|$))"),
                                                     QRegularExpression::MultilineOption);
        QStringList out;
        const QStringList lines = qml.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (raw.match(lines.at(i)).hasMatch()) {
                out.append(QStringLiteral("%1: %2").arg(i + 1).arg(lines.at(i).trimmed()));
            } else if (tap.match(lines.at(i)).hasMatch()) {
                // The handler's own block: up to the brace that closes it.
                QString block;
                int depth = 0;
                for (qsizetype j = i; j < lines.size(); ++j) {
                    block += lines.at(j) + QLatin1Char('\n');
                    depth += lines.at(j).count(QLatin1Char('{')) - lines.at(j).count(QLatin1Char('}'));
                    if (depth <= 0)
                        break;
                }
                if (!rightOnly.match(block).hasMatch())
                    out.append(QStringLiteral("%1: %2").arg(i + 1).arg(lines.at(i).trimmed()));
            }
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
        QTest::newRow("tap handler") << "Avatar {\n    TapHandler { onTapped: row.activated() }\n}" << 1;
        QTest::newRow("tap handler block") << "Text {\n    TapHandler {\n        onTapped: toggle.toggle()\n    }\n}" << 1;
        QTest::newRow("left and right") << "Text {\n    TapHandler {\n        acceptedButtons: Qt.LeftButton | Qt.RightButton\n    }\n}" << 1;
        QTest::newRow("context menu") << "Item {\n    TapHandler {\n        acceptedButtons: Qt.RightButton\n        onTapped: menu.popup()\n    }\n}" << 0;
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
