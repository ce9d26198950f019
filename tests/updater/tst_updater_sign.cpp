#include "ReleaseKit.h"

#include <ReleaseEntry.h>
#include <UpdateSignature.h>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kSign = QStringLiteral(VORN_SOURCE_DIR "/scripts/sign-update.sh");

QByteArray run(const QStringList &args, int *status = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("/bin/sh"), QStringList{kSign} + args);
    p.waitForFinished(30000);
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}
} // namespace

// scripts/sign-update.sh against the app's own reading of a manifest: what
// it writes verifies with the key it prints, and only with that key.
class TestUpdaterSign : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            QSKIP("openssl is not installed");
    }

    void signsWhatTheAppVerifies()
    {
        QTemporaryDir dir;
        const QString key = dir.filePath(QStringLiteral("release.pem"));
        int status = -1;
        run({QStringLiteral("--new-key"), key}, &status);
        QCOMPARE(status, 0);
        QCOMPARE(QFileInfo(key).permissions() & 0x0077, QFile::Permissions());
        const auto keys = UpdateSignature::parseKeys(QString::fromLatin1(run({QStringLiteral("--public"), key})));
        QCOMPARE(keys.size(), 1);

        const QByteArray archive = ReleaseKit::tarXz(ReleaseKit::release(107, QStringLiteral("new"), QStringLiteral("/m")));
        const QString path = dir.filePath(QStringLiteral("Vorn-1.0.7-linux-x86_64.tar.xz"));
        QVERIFY(ReleaseKit::writeFile(path, archive));
        run({key, path, QStringLiteral("https://updates.example.com/")}, &status);
        QCOMPARE(status, 0);

        QFile out(dir.filePath(QStringLiteral("vorn-version.json")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QJsonObject manifest = QJsonDocument::fromJson(out.readAll()).object();
        ReleaseEntry entry = ReleaseEntry::read(manifest, QString());
        QCOMPARE(entry.versionCode, qint64(107));
        QCOMPARE(entry.versionName, QStringLiteral("x"));
        QCOMPARE(entry.url, QStringLiteral("https://updates.example.com/Vorn-1.0.7-linux-x86_64.tar.xz"));
        QCOMPARE(entry.bytes, qint64(archive.size()));
        QCOMPARE(entry.sha256, QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex()));
        QVERIFY(UpdateSignature::verifies(entry, keys));

        TestKey other(entry.keyId);
        QVERIFY(!UpdateSignature::verifies(entry, other.keys()));
        entry.versionCode = 108;
        QVERIFY(!UpdateSignature::verifies(entry, keys));
    }

    void refusesAnArchiveWithoutRelease()
    {
        QTemporaryDir dir;
        const QString key = dir.filePath(QStringLiteral("release.pem"));
        run({QStringLiteral("--new-key"), key});
        const QString path = dir.filePath(QStringLiteral("other.tar.xz"));
        QVERIFY(ReleaseKit::writeFile(path, ReleaseKit::tarXz({{QStringLiteral("x"), ReleaseKit::Entry::File, "x"}})));
        int status = 0;
        run({key, path}, &status);
        QVERIFY(status != 0);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("vorn-version.json"))));
    }
};

QTEST_GUILESS_MAIN(TestUpdaterSign)
#include "tst_updater_sign.moc"
