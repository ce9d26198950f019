/*
 * Tests how the API client sends requests and how its login session is saved, restored, moved and
 * cleared, against a VornService running in the same process. Most tests create one API after
 * another on the same store, so a later one stands for the app started again. Between steps they
 * let a pending save finish, then look at the stored item or at the requests the service logged.
 * The executable also starts itself again as a child process, with no session bus, to check what
 * reaches the disk when the keychain is out of reach.
 */
#include "API.h"
#include "KeychainStore.h"
#include "MemoryStore.h"
#include "SessionCookies.h"
#include "VornService.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QNetworkCookie>
#include <QThread>
#include <QJsonDocument>
#include <QJsonArray>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

const char kChildEnv[] = "VORN_TEST_SESSION_CHILD";

// A fresh UUID for each call keeps tests and repeated runs from finding each other's stored
// sessions.
QString uniqueKeychain()
{
    return QStringLiteral("vorn-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Waits for a save that is still running, because a reply can arrive before the store has been
// written. Call it before reading the store back or starting the next API on it. A timeout marks
// the test as failed, but QVERIFY returns only from this helper, so the caller carries on.
void settle(API &api)
{
    if (api.sessionSaving())
        QVERIFY(QSignalSpy(&api, &API::sessionSaved).wait());
}

JsonResult signIn(API &api)
{
    return QCoro::waitFor(api.post(QStringLiteral("/api/auth/login"),
                                   QJsonObject{{"phone", VornService::demoPhone()}, {"code", VornService::demoCode()}}));
}

// Reads the stored item directly, without going through API. The key is spelled out here, so the
// tests that expect Found pass only if API saves under exactly this name.
SecretStore::ReadResult readItem(const QString &keychain)
{
    KeychainStore store(keychain);
    return QCoro::waitFor(store.read(QStringLiteral("vorn.session.cookies")));
}

// The result points into the list passed in, so it is valid only while that list lives and is not
// changed. It is null when no request had this path.
const LoggedRequest *firstRequestTo(const QList<LoggedRequest> &log, const QString &path)
{
    for (const LoggedRequest &r : log) {
        if (r.path == path)
            return &r;
    }
    return nullptr;
}

// Runs in a child process whose session bus does not exist: signs in, uses the
// session, and prints the session cookie so the parent can look for it on disk.
int runWithoutSecretService()
{
    VornService service;
    // Each step that can fail has its own exit code, from 10 to 14. The parent puts the code in
    // its failure message, which tells which step stopped.
    if (!service.listen())
        return 10;
    API::setHost(service.baseUrl());
    const QString keychain = uniqueKeychain();
    // Proves the set-up: the keychain really is out of reach here.
    if (readItem(keychain).status != SecretStore::ReadStatus::Failed)
        return 14;
    API api(keychain);
    if (!signIn(api).ok())
        return 11;
    if (!QCoro::waitFor(api.getObject(QStringLiteral("/api/me"))).ok())
        return 12;
    const QString cookie = api.cookieHeaderValue();
    if (cookie.isEmpty())
        return 13;
    // Gives a running save time to end before the process exits, so the parent searches the files
    // after the attempt. The result is not checked, as the cookie is printed either way.
    if (api.sessionSaving())
        QSignalSpy(&api, &API::sessionSaved).wait(30000);
    // The parent takes the whole of standard output as the cookie, so nothing else may be printed
    // there.
    QTextStream(stdout) << cookie << Qt::endl;
    return 0;
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void requestsAsTheServiceSeesThem_data();
    void requestsAsTheServiceSeesThem();
    void sessionSurvivesARestart();
    void legacyEntryMovesIntoTheKeychain();
    void withoutSecretServiceNothingReachesTheDisk();
    void savedSessionIsReadWhileTheMainThreadIsBusy();

private:
    VornService m_service;
};

void TestSession::initTestCase()
{
    // The names must be set before the first QSettings(), which uses them to pick its file. They
    // keep the tests away from the preferences of the real app.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("vorn-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_core_session"));
    QVERIFY(m_service.listen());
    API::setHost(m_service.baseUrl());
}

// Qt Test runs this before each test and each data row. The empty log is what lets a row expect
// exactly one request, and removing the preferences entry stops one test's old session from being
// picked up by the next.
void TestSession::init()
{
    m_service.clearRequestLog();
    QSettings().remove(QLatin1String(SessionCookies::itemKey));
}

void TestSession::requestsAsTheServiceSeesThem_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("json");      // empty: no body given
    QTest::addColumn<QByteArray>("received");
    QTest::newRow("get") << QByteArray("GET") << "/api/me" << QByteArray() << QByteArray();
    QTest::newRow("delete") << QByteArray("DELETE") << "/api/posts/999999" << QByteArray() << QByteArray();
    // With no body given, a POST is still expected to carry an empty JSON object.
    QTest::newRow("post without body") << QByteArray("POST") << "/api/auth/logout" << QByteArray() << QByteArray("{}");
    QTest::newRow("post") << QByteArray("POST") << "/api/auth/send_code" << QByteArray(R"({"phone":"13800000000"})")
                          << QByteArray(R"({"phone":"13800000000"})");
    QTest::newRow("put") << QByteArray("PUT") << "/api/me" << QByteArray(R"({"bio":"你好"})") << QByteArray(R"({"bio":"你好"})");
}

void TestSession::requestsAsTheServiceSeesThem()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, json);
    // A store in memory keeps these rows off the system keychain.
    auto memory = std::make_shared<MemoryStoreState>();
    API api(std::make_unique<MemoryStore>(memory));
    const QJsonObject body = QJsonDocument::fromJson(json).object();
    if (method == "GET")
        QCoro::waitFor(api.getObject(path));
    else if (method == "DELETE")
        QCoro::waitFor(api.del(path));
    else if (method == "PUT")
        QCoro::waitFor(api.put(path, body));
    else
        QCoro::waitFor(json.isEmpty() ? api.post(path) : api.post(path, body));

    // Exactly one entry also shows that the call sent no extra request, such as a retry.
    QCOMPARE(m_service.requestLog().size(), 1);
    const LoggedRequest got = m_service.requestLog().first();
    QCOMPARE(got.method, method);
    QCOMPARE(got.path, path);
    QTEST(got.body, "received");
    QCOMPARE(got.header("Accept"), QByteArray("application/json"));
    QCOMPARE(got.header("User-Agent"), QByteArray("VornMac/1.0.0 (macOS)"));
    // Content-Type must be present on POST and PUT, and absent on GET and DELETE.
    const bool withBody = method == "POST" || method == "PUT";
    QCOMPARE(got.hasHeader("Content-Type"), withBody);
    if (withBody)
        QCOMPARE(got.header("Content-Type"), QByteArray("application/json"));
}

void TestSession::sessionSurvivesARestart()
{
    const QString keychain = uniqueKeychain();
    {
        API first(keychain);
        QVERIFY(signIn(first).ok());
        settle(first);
    }

    const SecretStore::ReadResult saved = readItem(keychain);
    QCOMPARE(saved.status, SecretStore::ReadStatus::Found);
    const auto records = SessionCookies::parse(saved.data);
    QVERIFY(records && !records->isEmpty());
    const QJsonObject record = records->first().toObject();
    // These short keys are the stored format. Renaming one would leave sessions already saved
    // unreadable, so the test pins them.
    for (const char *key : {"n", "v", "d", "p", "s"})
        QVERIFY2(record.contains(QLatin1String(key)), key);
    QCOMPARE(record.value("p").toString(), QStringLiteral("/"));

    m_service.clearRequestLog();
    {
        API second(keychain);
        const JsonResult me = QCoro::waitFor(second.getObject(QStringLiteral("/api/me")));
        QVERIFY2(me.ok(), qPrintable(me.message()));
        const LoggedRequest *first = firstRequestTo(m_service.requestLog(), QStringLiteral("/api/me"));
        QVERIFY(first);
        // Ties the stored record to the traffic: the value under "v" has to turn up in the Cookie
        // header of a client that did not sign in itself.
        QVERIFY(first->header("Cookie").contains(record.value("v").toString().toUtf8()));

        second.clearSession();
        // The cookie is gone from memory at once, while the stored item is removed by a save that
        // settle() waits for.
        QCOMPARE(second.cookieHeaderValue(), QString());
        settle(second);
    }
    QCOMPARE(readItem(keychain).status, SecretStore::ReadStatus::Missing);

    m_service.clearRequestLog();
    API third(keychain);
    QVERIFY(!QCoro::waitFor(third.getObject(QStringLiteral("/api/me"))).ok());
    QVERIFY(!m_service.requestLog().first().hasHeader("Cookie"));
}

void TestSession::legacyEntryMovesIntoTheKeychain()
{
    // A session as an earlier version left it in the preferences.
    auto memory = std::make_shared<MemoryStoreState>();
    QString sessionCookie;
    {
        // Signing in on a memory store yields real session records without putting them in a
        // keychain.
        API earlier(std::make_unique<MemoryStore>(memory));
        QVERIFY(signIn(earlier).ok());
        settle(earlier);
        sessionCookie = earlier.cookieHeaderValue();
    }
    QVERIFY(memory->item);
    // The same records are written as a variant list under the preferences key, which is the form
    // the move has to understand.
    QSettings().setValue(QLatin1String(SessionCookies::itemKey),
                         SessionCookies::parse(*memory->item)->toVariantList());

    const QString keychain = uniqueKeychain();
    m_service.clearRequestLog();
    {
        API api(keychain);
        const JsonResult me = QCoro::waitFor(api.getObject(QStringLiteral("/api/me")));
        QVERIFY2(me.ok(), qPrintable(me.message()));
        // The very first request must already carry the old session, so the move may not be left
        // until after it.
        QCOMPARE(QString::fromUtf8(m_service.requestLog().first().header("Cookie")), sessionCookie);
        settle(api);
    }
    QVERIFY(!QSettings().contains(QLatin1String(SessionCookies::itemKey)));
    QCOMPARE(readItem(keychain).status, SecretStore::ReadStatus::Found);

    // Moved once: the next start reads the keychain and finds no preferences entry.
    m_service.clearRequestLog();
    API next(keychain);
    QVERIFY(QCoro::waitFor(next.getObject(QStringLiteral("/api/me"))).ok());
    // Clears the session so that the test leaves no item behind in the keychain.
    next.clearSession();
    settle(next);
}

void TestSession::withoutSecretServiceNothingReachesTheDisk()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    for (const char *sub : {"home", "config", "data", "cache", "runtime"})
        QVERIFY(QDir(home.path()).mkpath(QLatin1String(sub)));
    // The XDG rules require the runtime directory to be open to its owner only, mode 0700.
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildEnv), QStringLiteral("1"));
    // No socket is created at this path, so connecting to the session bus fails. The other
    // variables send the child's files into the temporary directory, where they can be searched.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath("no-bus"));
    env.insert(QStringLiteral("HOME"), home.filePath("home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath("cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath("runtime"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    // Longer than the 30 seconds the child may spend waiting for its save, with room for its other
    // steps.
    QVERIFY(child.waitForFinished(120000));
    const QByteArray out = child.readAllStandardOutput().trimmed();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(QStringLiteral("exit %1: %2").arg(child.exitCode()).arg(QString::fromUtf8(child.readAllStandardError()))));
    QVERIFY(out.contains('='));
    // Keeps only the first cookie's value: "a=12345678; b=2" gives "12345678". The length check
    // below stops a very short value from matching file contents by chance.
    const QByteArray secret = out.mid(out.indexOf('=') + 1).split(';').first();
    QVERIFY(secret.size() >= 8);

    // Hidden is needed because settings and caches often sit in dot files or dot directories,
    // which the iterator would otherwise pass over.
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            QVERIFY2(!f.readAll().contains(secret), qPrintable(f.fileName()));
    }
}

// The app builds its window's pages right after making its client, and runs no
// event loop meanwhile. The saved session must be read during that time, so
// the first request can leave as soon as the window shows. Here the main thread
// only takes what other threads hand it, as it would between two pages.
void TestSession::savedSessionIsReadWhileTheMainThreadIsBusy()
{
    const QString keychain = uniqueKeychain();
    {
        KeychainStore store(keychain);
        QNetworkCookie cookie("vorn_session", "kept-from-last-run");
        // Domain and path must match the service address, or the cookie would not belong to
        // requests sent there.
        cookie.setDomain(QUrl(m_service.baseUrl()).host());
        cookie.setPath(QStringLiteral("/"));
        QVERIFY(QCoro::waitFor(store.write(QStringLiteral("vorn.session.cookies"), SessionCookies::encode({cookie}))));
    }

    API api(keychain);
    QDeadlineTimer deadline(30000);
    while (!api.sessionRestored() && !deadline.hasExpired()) {
        // Delivers only events already posted to this thread. Sockets and timers are not served,
        // so a restore that needed a running event loop here would hit the deadline.
        QCoreApplication::sendPostedEvents();
        QThread::msleep(2);
    }
    QVERIFY(api.sessionRestored());
    QVERIFY(api.cookieHeaderValue().contains(QStringLiteral("kept-from-last-run")));
    api.clearSession();
    settle(api);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Checked before the test object exists, so the child runs only its own scenario and cannot
    // start further children.
    if (qEnvironmentVariableIsSet(kChildEnv))
        return runWithoutSecretService();
    TestSession test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_session.moc"
