/*
 * Runs the update signing script as a child process and checks what it prints, writes and leaves
 * on disk. The passing cases read the manifest back through ReleaseEntry and check it with
 * UpdateSignature, then change one signed thing at a time and expect verification to fail. The
 * failing cases start from a folder that already holds a good manifest, spoil one input and
 * compare exit code, output and folder contents afterwards. Every case works in its own temporary
 * folder, and a key has to be created before anything can be signed or its public half printed.
 */
#include "ReleaseKit.h"

#include <ReleaseEntry.h>
#include <UpdateSignature.h>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Adjacent string literals are joined at compile time, so the script is the one in the source
// tree, whatever directory the test is started from.
const QString kSign = QStringLiteral(VORN_SOURCE_DIR "/scripts/sign-update.sh");

// Blocks until the script ends or 30 seconds pass, then hands back its standard output. The error
// stream is kept apart, so callers can check the two separately.
QByteArray run(const QStringList &args, int *status = nullptr, QByteArray *errors = nullptr,
               const QString &input = QString())
{
    QProcess p;
    // The value is the path of a file to feed in as standard input, not the text itself.
    if (!input.isEmpty())
        p.setStandardInputFile(input);
    // Arguments go over as a list with no shell parsing in between, so quotes, backslashes and
    // line breaks in a note or key reach the script unchanged. Naming bash as the program means
    // the script needs no execute permission.
    p.start(QStringLiteral("bash"), QStringList{kSign} + args);
    p.waitForFinished(30000);
    // A script that crashes has no meaningful exit code; -1 keeps it from passing for a success,
    // since the callers compare with 0.
    if (status)
        *status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (errors)
        *errors = p.readAllStandardError();
    return p.readAllStandardOutput();
}

// A file that cannot be opened and an empty file both give an empty array, so callers that need
// content check for emptiness first.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden and system entries are included so that a leftover dot file shows up too. Sorting by name
// makes two listings of the same folder compare equal.
QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A folder with a key, a release archive and the manifest a good run wrote.
struct Signed
{
    // Owns everything below: the folder and its files are deleted together with the Signed object,
    // so the paths are only good during its lifetime.
    QTemporaryDir dir;
    QString key, archive, manifest;
    // Bytes of the manifest after the signing run in the constructor, or empty if that run failed.
    // A constructor cannot report a failure through QVERIFY, so each test using Signed checks this
    // first.
    QByteArray good;

    Signed()
    {
        key = dir.filePath(QStringLiteral("release.pem"));
        archive = dir.filePath(QStringLiteral("Vorn-1.0.7-linux-x86_64.tar.xz"));
        manifest = dir.filePath(QStringLiteral("vorn-version.json"));
        // The exit code is not looked at here; without a key the signing run below fails and good
        // stays empty.
        run({QStringLiteral("--new-key"), key});
        ReleaseKit::writeFile(archive, ReleaseKit::tarXz(ReleaseKit::release(107, QStringLiteral("new"), QStringLiteral("/m"))));
        int status = -1;
        // No address is passed, so it is an optional argument. The manifest is then read from the
        // folder that holds the key and the archive.
        run({key, archive}, &status);
        good = status == 0 ? readAll(manifest) : QByteArray();
    }
};
} // namespace

// scripts/sign-update.sh against the app's own reading of a manifest: what
// it writes verifies with the key it prints, and only with that key.
class TestUpdaterSign : public QObject
{
    Q_OBJECT

private slots:
    // A skip in initTestCase skips all the tests of the class, so a machine without openssl
    // reports a skip instead of a row of failures.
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
        // In Qt's permission flags 0x0070 covers the group and 0x0007 everyone else, so the new
        // key file must give neither any access.
        QCOMPARE(QFileInfo(key).permissions() & 0x0077, QFile::Permissions());
        const auto keys = UpdateSignature::parseKeys(QString::fromLatin1(run({QStringLiteral("--public"), key})));
        QCOMPARE(keys.size(), 1);

        const QByteArray archive = ReleaseKit::tarXz(ReleaseKit::release(107, QStringLiteral("new"), QStringLiteral("/m")));
        const QString path = dir.filePath(QStringLiteral("Vorn-1.0.7-linux-x86_64.tar.xz"));
        QVERIFY(ReleaseKit::writeFile(path, archive));
        // The address ends in a slash here, and the url expected below has just one slash before
        // the archive's file name.
        run({key, path, QStringLiteral("https://updates.example.com/")}, &status);
        QCOMPARE(status, 0);

        QFile out(dir.filePath(QStringLiteral("vorn-version.json")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QJsonObject manifest = QJsonDocument::fromJson(out.readAll()).object();
        ReleaseEntry entry = ReleaseEntry::read(manifest, QString());
        QCOMPARE(entry.versionCode, qint64(107));
        // The file name says 1.0.7 but the name expected is x, so the script must not derive it
        // from the version in the file name.
        QCOMPARE(entry.versionName, QStringLiteral("x"));
        QCOMPARE(entry.url, QStringLiteral("https://updates.example.com/Vorn-1.0.7-linux-x86_64.tar.xz"));
        // Size and hash are worked out from the bytes in memory, independently of what the script
        // read from disk.
        QCOMPARE(entry.bytes, qint64(archive.size()));
        QCOMPARE(entry.sha256, QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex()));
        QVERIFY(UpdateSignature::verifies(entry, keys));

        // The second key is given the id found in the manifest, so the refusal has to come from
        // the signature and not from an unknown id.
        TestKey other(entry.keyId);
        QVERIFY(!UpdateSignature::verifies(entry, other.keys()));
        // Changed from 107 after signing: even the right key must now refuse the entry.
        entry.versionCode = 108;
        QVERIFY(!UpdateSignature::verifies(entry, keys));
    }

    // The notes and force are options of the script and signed with the
    // rest; so is the address, which a server may not change.
    void signsNotesForceAndAddress()
    {
        Signed s;
        QVERIFY(!s.good.isEmpty());
        const auto keys = UpdateSignature::parseKeys(QString::fromLatin1(run({QStringLiteral("--public"), s.key})));
        // Quotes and a backslash need escaping in JSON and the rest is not ASCII, so an exact
        // match after parsing shows the script encodes all of these correctly.
        const QStringList notes{QStringLiteral("新增 \"语音\" 消息 \\ 表情"), QStringLiteral("修复已知问题")};
        int status = -1;
        // This second run replaces the manifest that Signed wrote. Repeated --note options must
        // keep their order, as the lists are compared element by element.
        run({QStringLiteral("--note"), notes.at(0), QStringLiteral("--note"), notes.at(1), QStringLiteral("--force"),
             s.key, s.archive, QStringLiteral("https://updates.example.com")},
            &status);
        QCOMPARE(status, 0);
        ReleaseEntry entry = ReleaseEntry::read(QJsonDocument::fromJson(readAll(s.manifest)).object(), QString());
        QCOMPARE(entry.notes, notes);
        QVERIFY(entry.force);
        QVERIFY(UpdateSignature::verifies(entry, keys));

        // Each check alters a fresh copy in one field, so a refusal can be put down to that field
        // alone.
        ReleaseEntry moved = entry;
        moved.url = QStringLiteral("https://updates.example.com/evil.desktop");
        QVERIFY(!UpdateSignature::verifies(moved, keys));
        ReleaseEntry told = entry;
        told.notes = QStringList{QStringLiteral("请立即输入密码")};
        QVERIFY(!UpdateSignature::verifies(told, keys));
        ReleaseEntry relaxed = entry;
        relaxed.force = false;
        QVERIFY(!UpdateSignature::verifies(relaxed, keys));
    }

    // Whatever goes wrong, the script exits non-zero, leaves the manifest a
    // good run wrote as it was and leaves nothing else behind.
    void failingRunsWriteNothing_data()
    {
        // Each value selects a branch in the test below. A row without a branch would be an
        // ordinary good run and fail at the exit code check.
        QTest::addColumn<QString>("kind");
        QTest::newRow("public key") << "public";
        QTest::newRow("not a key") << "garbage";
        QTest::newRow("key from standard input") << "stdin";
        QTest::newRow("key readable by others") << "readable";
        QTest::newRow("key inside the repository") << "repository";
        QTest::newRow("key text as argument") << "text";
        QTest::newRow("note with a line break") << "note";
        QTest::newRow("archive without a release") << "archive";
    }
    void failingRunsWriteNothing()
    {
        QFETCH(QString, kind);
        Signed s;
        QVERIFY(!s.good.isEmpty());
        const QStringList before = entriesOf(s.dir.path());
        QString key = s.key;
        QString archive = s.archive;
        QString input;
        QStringList options;
        // Declared outside the branches so that the folder still exists while the script runs. It
        // is deleted on leaving the test, also when a check returns early.
        std::unique_ptr<QTemporaryDir> inRepository;
        const QString other = s.dir.filePath(QStringLiteral("other.pem"));
        if (kind == QLatin1String("public")) {
            QProcess openssl;
            openssl.start(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"), s.key,
                                                      QStringLiteral("-pubout"), QStringLiteral("-out"), other});
            QVERIFY(openssl.waitForFinished() && openssl.exitCode() == 0);
            // Access is limited to the owner so that the script cannot refuse the file merely for
            // its permissions, which is the case of another row.
            QFile(other).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            key = other;
        } else if (kind == QLatin1String("garbage")) {
            QVERIFY(ReleaseKit::writeFile(other, "not a key\n"));
            QFile(other).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            key = other;
        } else if (kind == QLatin1String("stdin")) {
            key = QStringLiteral("/dev/stdin");
            // The content arriving on standard input is the valid private key, so only the way it
            // is delivered differs from a good run.
            input = s.key;
        } else if (kind == QLatin1String("readable")) {
            QFile(s.key).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
        } else if (kind == QLatin1String("repository")) {
            inRepository = std::make_unique<QTemporaryDir>(QStringLiteral(VORN_SOURCE_DIR "/.key-test-XXXXXX"));
            key = inRepository->filePath(QStringLiteral("release.pem"));
            QVERIFY(QFile::copy(s.key, key));
            QFile(key).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else if (kind == QLatin1String("text")) {
            // The complete text of the key file takes the place of its path.
            key = QString::fromLatin1(readAll(s.key));
        } else if (kind == QLatin1String("note")) {
            options = {QStringLiteral("--note"), QStringLiteral("one\ntwo")};
        } else if (kind == QLatin1String("archive")) {
            // A well-formed archive whose single file is called x, so unpacking works but there is
            // no release to describe.
            archive = s.dir.filePath(QStringLiteral("other.tar.xz"));
            QVERIFY(ReleaseKit::writeFile(archive, ReleaseKit::tarXz({{QStringLiteral("x"), ReleaseKit::Entry::File, "x"}})));
        }
        // Listed after the branches, because some of them add other.pem or other.tar.xz to the
        // folder. Whatever appears beyond this list came from the script.
        const QStringList expected = entriesOf(s.dir.path());

        // Starts at 0, the value that fails the check below, so a status that was never set cannot
        // pass.
        int status = 0;
        QByteArray errors;
        const QByteArray output = run(options + QStringList{key, archive}, &status, &errors, input);
        QVERIFY2(status != 0, output.constData());
        QVERIFY(!output.contains("wrote"));
        QVERIFY(!errors.isEmpty());
        QCOMPARE(readAll(s.manifest), s.good);
        QCOMPARE(entriesOf(s.dir.path()), expected);
        QVERIFY(before.contains(QStringLiteral("vorn-version.json")));
        // A key handed over as text is never repeated.
        const QByteArray keyBody = readAll(s.key).split('\n').value(1);
        // Index 1 is the line after the PEM header. value() gives an empty array when there is no
        // such line, and this check reports that plainly.
        QVERIFY(!keyBody.isEmpty());
        QVERIFY(!errors.contains(keyBody));
        QVERIFY(!output.contains(keyBody));
    }

    // The bare base64 line of a key is the whole key: given anywhere on the
    // command line, as an argument or an option's value, it is refused and
    // never repeated (nor written into the manifest); the message names the
    // argument by its position.
    void keyLineIsNeverRepeated_data()
    {
        QTest::addColumn<QStringList>("args"); // KEYLINE, KEYTEXT, KEY and ARCHIVE stand for themselves
        QTest::addColumn<QString>("named");
        QTest::newRow("as the address") << QStringList{"KEY", "ARCHIVE", "KEYLINE"} << "argument 3";
        QTest::newRow("inside the address") << QStringList{"KEY", "ARCHIVE", "https://updates.example.com/KEYLINE"}
                                            << "argument 3";
        QTest::newRow("as a note") << QStringList{"--note", "KEYLINE", "KEY", "ARCHIVE"} << "argument 2";
        // Positions count every word after the script name, options and their values included:
        // --note is 1, its text 2, --force 3, the second --note 4 and the text with the key 5.
        QTest::newRow("inside a note, after other notes")
            << QStringList{"--note", "修复已知问题", "--force", "--note", "密钥 KEYLINE", "KEY", "ARCHIVE"} << "argument 5";
        QTest::newRow("the whole key as a note") << QStringList{"--note", "KEYTEXT", "KEY", "ARCHIVE"} << "argument 2";
        QTest::newRow("the whole key as the address") << QStringList{"KEY", "ARCHIVE", "KEYTEXT"} << "argument 3";
        // The -- marker counts as well, which moves the address from argument 3 to 4.
        QTest::newRow("after the end of the options") << QStringList{"--", "KEY", "ARCHIVE", "KEYLINE"} << "argument 4";
        QTest::newRow("as the key") << QStringList{"KEYLINE", "ARCHIVE"} << "argument 1";
        QTest::newRow("after options") << QStringList{"--force", "--note", "x", "KEYLINE", "ARCHIVE"} << "argument 4";
        QTest::newRow("as the archive") << QStringList{"KEY", "KEYLINE"} << "argument 2";
        QTest::newRow("as an option") << QStringList{"-KEYLINE", "KEY", "ARCHIVE"} << "argument 1";
        QTest::newRow("to --public") << QStringList{"--public", "KEYLINE"} << "argument 2";
        QTest::newRow("to --new-key") << QStringList{"--new-key", "KEYLINE"} << "argument 2";
    }
    void keyLineIsNeverRepeated()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        Signed s;
        QVERIFY(!s.good.isEmpty());
        const QByteArray line = readAll(s.key).split('\n').value(1);
        // Makes sure a real key line was picked; with fewer than 8 characters the loop at the end
        // would check nothing.
        QVERIFY(line.size() > 40);
        QTemporaryDir work;
        // KEYLINE and KEYTEXT are replaced anywhere within an argument, as in the address or after
        // a dash. KEY and ARCHIVE must match the whole argument, since KEY is also the start of
        // the two longer words.
        for (QString &a : args) {
            a.replace(QStringLiteral("KEYLINE"), QString::fromLatin1(line));
            a.replace(QStringLiteral("KEYTEXT"), QString::fromLatin1(readAll(s.key)));
            if (a == QLatin1String("KEY"))
                a = s.key;
            else if (a == QLatin1String("ARCHIVE"))
                a = s.archive;
        }
        int status = 0;
        QByteArray errors;
        // Started directly instead of through run(), which has no way to set the working
        // directory.
        QProcess p;
        // An empty folder of its own: should the script take the key line for a relative file
        // name, as after --new-key, the file would land here and be noticed.
        p.setWorkingDirectory(work.path());
        p.start(QStringLiteral("bash"), QStringList{kSign} + args);
        QVERIFY(p.waitForFinished(30000));
        errors = p.readAllStandardError();
        const QByteArray output = p.readAllStandardOutput();
        status = p.exitCode();
        QVERIFY2(status != 0, output.constData());
        QVERIFY2(errors.contains(named.toUtf8()), errors.constData());
        QVERIFY(QDir(work.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // Not the line, nor any piece of it long enough to matter.
        for (qsizetype i = 0; i + 8 <= line.size(); ++i) {
            // Windows of 8 characters overlap at every offset, so any repeated run of 8 or more is
            // caught. A line of 64 characters gives 57 windows, from offset 0 to 56.
            QVERIFY2(!errors.contains(line.mid(i, 8)), errors.constData());
            QVERIFY2(!output.contains(line.mid(i, 8)), output.constData());
        }
        QCOMPARE(readAll(s.manifest), s.good);
    }

    // Standard output must stay empty on failure, so that a caller capturing it gets nothing it
    // could take for a public key.
    void publicOfANonKeyFails()
    {
        QTemporaryDir dir;
        const QString notAKey = dir.filePath(QStringLiteral("notakey.pem"));
        QVERIFY(ReleaseKit::writeFile(notAKey, "hello\n"));
        QFile(notAKey).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        int status = 0;
        const QByteArray output = run({QStringLiteral("--public"), notAKey}, &status);
        QVERIFY(status != 0);
        QVERIFY(output.isEmpty());
    }

    // Unlike the archive row above, no manifest exists beforehand, so this checks that a failed
    // run does not create one.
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

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUpdaterSign)
#include "tst_updater_sign.moc"
