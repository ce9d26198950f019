// No QML property or signal parameter holds an id as a number. Ids are 64-bit
// and a JS number keeps integers exactly only up to 2^53, so an id held as
// int, double, real or var comes back as its neighbour (9007199254740993 as
// ...992): the wrong person unblocked, the wrong gift redeemed. QML holds ids
// as text (or hands C++ the row). Every QML file of the app is checked, so a
// new page is covered without anyone listing it here.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// id, uid, tid, sid, or a name ending in Id, Uid, Tid, Sid or Ids (targetId, lastChatTid).
bool namesAnId(const QString &name)
{
    static const QRegularExpression rx(QStringLiteral("\\A([ust]?id|\\w*[a-z0-9](Id|Uid|Tid|Sid|Ids))\\z"));
    return rx.match(name).hasMatch();
}

// "file:line: declaration" for every number-typed id in the text.
QStringList numberIds(const QString &file, const QString &text)
{
    static const QRegularExpression property(
        QStringLiteral("\\bproperty\\s+(int|double|real|var|number|list<\\w+>)\\s+(\\w+)"));
    static const QRegularExpression signal(QStringLiteral("\\bsignal\\s+\\w+\\s*\\(([^)]*)\\)"));
    static const QRegularExpression parameter(QStringLiteral("\\b(int|double|real|var)\\s+(\\w+)"));
    QStringList found;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(QLatin1String("//")))
            continue;
        const QString at = file + u':' + QString::number(i + 1) + u' ';
        for (auto m = property.globalMatch(line); m.hasNext();) {
            const auto p = m.next();
            if (namesAnId(p.captured(2)))
                found << at + p.captured(0);
        }
        for (auto m = signal.globalMatch(line); m.hasNext();) {
            const QString params = m.next().captured(1);
            for (auto n = parameter.globalMatch(params); n.hasNext();) {
                const auto p = n.next();
                if (namesAnId(p.captured(2)))
                    found << at + line;
            }
        }
    }
    return found;
}

} // namespace

class TestQmlIds : public QObject
{
    Q_OBJECT

private slots:
    void namesTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("id");
        QTest::newRow("id") << u"id"_s << true;
        QTest::newRow("uid") << u"uid"_s << true;
        QTest::newRow("tid") << u"tid"_s << true;
        QTest::newRow("targetId") << u"targetId"_s << true;
        QTest::newRow("lastChatTid") << u"lastChatTid"_s << true;
        QTest::newRow("rowTid") << u"rowTid"_s << true;
        QTest::newRow("busyUid") << u"busyUid"_s << true;
        QTest::newRow("valid") << u"valid"_s << false;
        QTest::newRow("isValid") << u"isValid"_s << false;
        QTest::newRow("paid") << u"paid"_s << false;
        QTest::newRow("width") << u"width"_s << false;
        QTest::newRow("hidden") << u"hidden"_s << false;
    }
    void namesTable()
    {
        QFETCH(QString, name);
        QFETCH(bool, id);
        QCOMPARE(namesAnId(name), id);
    }

    // The check finds what it looks for.
    void catchesNumberIds()
    {
        const QString qml = QStringLiteral("Item {\n    property int lastChatTid: 0\n    property double uid: 0\n"
                                           "    required property var tid\n    property string msgId\n"
                                           "    property int count: 0\n    signal open(double tid, string name)\n"
                                           "    // property int oldId: 0\n}\n");
        const QStringList found = numberIds(u"Page.qml"_s, qml);
        QCOMPARE(found.size(), 4);
        QVERIFY(found.at(0).startsWith(u"Page.qml:2 "_s));
        QVERIFY(found.at(3).startsWith(u"Page.qml:7 "_s));
    }

    void noQmlHoldsAnIdAsANumber()
    {
        QStringList found;
        int files = 0;
        for (const char *dir : {"app", "ui", "features"}) {
            const QString root = QStringLiteral(VORN_SOURCE_DIR "/") + QLatin1String(dir);
            for (QDirIterator it(root, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
                const QString path = it.next();
                QFile file(path);
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
                found << numberIds(QDir(QStringLiteral(VORN_SOURCE_DIR)).relativeFilePath(path),
                                   QString::fromUtf8(file.readAll()));
                ++files;
            }
        }
        QVERIFY(files > 50);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestQmlIds)
#include "tst_qml_ids.moc"
