#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Bounded waits: the process is killed if it does not get there.
constexpr int kStartMs = 30000;

bool waitForLine(QProcess &process, const QRegularExpression &pattern, QString *match, QByteArray *seen)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < kStartMs) {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            seen->append(line.toUtf8() + '\n');
            const auto m = pattern.match(line);
            if (m.hasMatch()) {
                *match = m.captured(1);
                return true;
            }
        }
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(500);
    }
    return false;
}

// Starts vorn-service on a free port and reads that port from its first line.
bool startService(QProcess &service, QString *port, QByteArray *seen)
{
    service.setProgram(QStringLiteral(VORN_SERVICE_BINARY));
    service.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
    service.start();
    return waitForLine(service, QRegularExpression(QStringLiteral("listening on http://127.0.0.1:(\\d+)")), port, seen);
}

// The app's environment: the given service address, screen reports on, no display.
QProcessEnvironment appEnvironment(const QString &host)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORN_API_HOST"), host);
    env.insert(QStringLiteral("VORN_BENCH_REPORT"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

void addDemoSignIn(QProcessEnvironment &env)
{
    env.insert(QStringLiteral("VORN_PHONE"), QStringLiteral(VORN_DEMO_PHONE));
    env.insert(QStringLiteral("VORN_CODE"), QStringLiteral(VORN_DEMO_CODE));
}

// Starts the app and waits until it reports the main shell.
bool startAppUntilMain(QProcess &app, const QProcessEnvironment &env, QByteArray *seen)
{
    app.setProcessEnvironment(env);
    app.setProgram(QStringLiteral(VORN_APP_BINARY));
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start();
    QString screen;
    return waitForLine(app, QRegularExpression(QStringLiteral("^vorn-screen (main) \\d+$")), &screen, seen);
}

void stop(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
}
} // namespace

// Runs the built executable with the debug variables against a vorn-service
// process and reads the screens it reports.
class TestExecutable : public QObject
{
    Q_OBJECT

private slots:
    void debugBootReachesTheMainShell()
    {
        QProcess service;
        QString port;
        QByteArray seen;
        QVERIFY2(startService(service, &port, &seen), seen.constData());

        QProcess app;
        QProcessEnvironment env = appEnvironment(QStringLiteral("http://127.0.0.1:") + port);
        addDemoSignIn(env);
        env.insert(QStringLiteral("VORN_TAB"), QStringLiteral("消息"));
        seen.clear();
        const bool reached = startAppUntilMain(app, env, &seen);
        stop(app);
        stop(service);
        QVERIFY2(reached, seen.constData());
        QVERIFY(!seen.contains("vorn-screen onboarding"));
    }

    // Signing in and stopping the app at once (as a logout's SIGTERM does)
    // still leaves the session for the next start, which skips the sign-in page.
    void keptSessionOpensTheMainShellOnNextStart()
    {
        QProcess service;
        QString port;
        QByteArray seen;
        QVERIFY2(startService(service, &port, &seen), seen.constData());

        auto runApp = [&](bool debugSignIn, QByteArray *out) {
            QProcess app;
            QProcessEnvironment env = appEnvironment(QStringLiteral("http://127.0.0.1:") + port);
            if (debugSignIn)
                addDemoSignIn(env);
            const bool reached = startAppUntilMain(app, env, out);
            app.terminate();
            const bool ended = app.waitForFinished(10000);
            stop(app);
            return reached && ended && app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0;
        };

        QByteArray first;
        const bool firstOk = runApp(true, &first);
        QByteArray second;
        const bool secondOk = runApp(false, &second);
        stop(service);
        QVERIFY2(firstOk, first.constData());
        QVERIFY2(secondOk, second.constData());
        QVERIFY2(!second.contains("vorn-screen signin"), second.constData());
    }

    void refusedServiceAddressExitsWithTwo_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("plain http to a remote host") << "http://example.com";
        QTest::newRow("a path") << "https://example.com/api";
        QTest::newRow("trailing slash") << "https://example.com/";
        QTest::newRow("not a URL") << "127.0.0.1:8787";
    }
    void refusedServiceAddressExitsWithTwo()
    {
        QFETCH(QString, host);
        QProcess app;
        app.setProcessEnvironment(appEnvironment(host));
        app.start(QStringLiteral(VORN_APP_BINARY), {});
        QVERIFY(app.waitForFinished(kStartMs));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 2);
        QVERIFY(app.readAllStandardError().contains(host.toUtf8()));
        // No window was opened, so no screen was ever drawn.
        QVERIFY(!app.readAllStandardOutput().contains("vorn-screen"));
    }
};

QTEST_MAIN(TestExecutable)
#include "tst_executable.moc"
