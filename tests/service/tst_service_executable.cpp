#include "RawExchange.h"
#include "ServiceClient.h"
#include "VornService.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// A line of /proc/<pid>/status in KiB, e.g. VmRSS or VmHWM (the peak).
qint64 statusKiB(qint64 pid, const QByteArray &key)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts the stand-in's program on a free port and gives the line it prints
// first, which names its address.
QString startService(QProcess &process)
{
    process.start(QStringLiteral(VORN_SERVICE_EXE), {"--port", "0", "--quiet"});
    if (!process.waitForStarted())
        return {};
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead())
            return {};
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

} // namespace

class TestServiceExecutable : public QObject
{
    Q_OBJECT
private slots:
    void printsItsAddressAndServes()
    {
        QProcess process;
        const QString line = startService(process);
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

    // Uploads without a length, several at once, each past the limit: a
    // connection holds at most the limit and one read of what came, not what it
    // has read twice over, and the memory goes back once they have ended.
    void uploadsAtOnceHoldTheLimitEach()
    {
        QProcess process;
        const QString line = startService(process);
        const quint16 port = line.section(QLatin1Char(':'), -1).toUShort();
        QVERIFY2(port > 0, qPrintable(line));
        // Measured from a service that has answered once.
        QCOMPARE(ServiceClient(QStringLiteral("http://127.0.0.1:%1").arg(port)).get("/api/me").status, 401);
        const qint64 startKiB = statusKiB(process.processId(), "VmRSS");
        QVERIFY(startKiB > 0);

        constexpr int kUploads = 4;
        constexpr qint64 kLimitKiB = 10 * 1024 + 64;
        std::vector<std::unique_ptr<RawExchange>> uploads;
        for (int i = 0; i < kUploads; ++i) {
            uploads.push_back(std::make_unique<RawExchange>(port));
            QVERIFY(uploads.back()->connected());
            uploads.back()->write("POST /api/upload HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                  "Content-Type: multipart/form-data; boundary=x\r\n"
                                  "Transfer-Encoding: chunked\r\n\r\n");
        }
        // A piece to each in turn, so that all are being read at once, until
        // each has been refused (or has sent far past the limit).
        const QByteArray data(256 * 1024, '[');
        const QByteArray piece = QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
        for (int round = 0; round < 4 * kLimitKiB / 256; ++round) {
            int open = 0;
            for (auto &upload : uploads) {
                if (upload->answered() || upload->socket().state() != QAbstractSocket::ConnectedState)
                    continue;
                ++open;
                upload->write(piece);
            }
            if (open == 0)
                break;
        }
        for (auto &upload : uploads)
            upload->answer();
        const qint64 grownKiB = statusKiB(process.processId(), "VmHWM") - startKiB;
        qInfo("peak %lld KiB above the start", grownKiB);
        for (auto &upload : uploads)
            QCOMPARE(upload->status(), 413);
        // The limit and a read for each, and room for the allocator's own
        // (twice the limit each before).
        QVERIFY2(grownKiB < kUploads * (kLimitKiB + 1024) + 12 * 1024,
                 qPrintable(QStringLiteral("grew by %1 KiB").arg(grownKiB)));
        // And it is given back once they have gone.
        uploads.clear();
        QTRY_VERIFY_WITH_TIMEOUT(statusKiB(process.processId(), "VmRSS") - startKiB < 8 * 1024, 20000);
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
