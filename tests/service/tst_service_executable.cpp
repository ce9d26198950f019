#include "ServiceClient.h"
#include "VornService.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

class TestServiceExecutable : public QObject
{
    Q_OBJECT
private slots:
    void printsItsAddressAndServes()
    {
        QProcess process;
        process.start(QStringLiteral(VORN_SERVICE_EXE), {"--port", "0", "--quiet"});
        QVERIFY(process.waitForStarted());
        while (!process.canReadLine())
            QVERIFY(process.waitForReadyRead());
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        const auto m = QRegularExpression("^listening on (http://127\\.0\\.0\\.1:(\\d+))$").match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        QVERIFY(m.captured(2).toInt() > 0);

        ServiceClient client(m.captured(1));
        QCOMPARE(client.get("/api/me").status, 401);
        // The same demo account as the library's (both take the build's settings).
        if (!VornService::demoPhone().isEmpty()) {
            QVERIFY(client.signIn(VornService::demoPhone()));
            QCOMPARE(client.get("/api/me").status, 200);
        }
        process.kill();
        process.waitForFinished();
    }

    void refusesABadPort_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("text") << "abc";
        QTest::newRow("too large") << "70000";
        QTest::newRow("negative") << "-1";
    }
    void refusesABadPort()
    {
        QFETCH(QString, port);
        QProcess process;
        process.start(QStringLiteral(VORN_SERVICE_EXE), {"--port", port});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(!process.readAllStandardError().isEmpty());
    }
};

QTEST_MAIN(TestServiceExecutable)
#include "tst_service_executable.moc"
