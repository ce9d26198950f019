#include <QProcess>
#include <QtTest>

// The check every end-to-end test installs: a QML warning printed after its
// page loaded fails the test function it is printed in, and a message on the
// benign list does not.
class TestRunTimeWarnings : public QObject
{
    Q_OBJECT
private slots:
    void lateWarningFailsTheTest()
    {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QStringLiteral(VORN_WARNING_PROBE), {});
        QVERIFY(probe.waitForFinished(60000));
        const QString out = QString::fromUtf8(probe.readAll());
        QVERIFY2(probe.exitCode() == 1, qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("FAIL!  : WarningProbe::lateQmlWarning() Received a warning that resulted in a failure")),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Cannot read property 'width' of null")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("PASS   : WarningProbe::benignMessage()")), qPrintable(out));
    }
};

QTEST_MAIN(TestRunTimeWarnings)
#include "tst_run_time_warnings.moc"
