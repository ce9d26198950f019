#include "ReleaseKit.h"

#include <UpdateInstaller.h>
#include <UpdateLeftovers.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

const QString kScript = QStringLiteral(VORN_SOURCE_DIR "/updater/vorn-update-install.sh");
const QString kExchange = QStringLiteral(VORN_EXCHANGE);

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One install on temporary folders: an old release at DST, the new one
// unpacked in the stage beside it, the download in its private folder, and a
// marker file every AppRun appends its label to.
struct Scene
{
    QTemporaryDir tmp;
    QString base, dst, stage, src, download, marker, work, shims, refOld, refNew;

    explicit Scene(const QString &folder)
    {
        base = tmp.path() + QLatin1Char('/') + folder;
        marker = tmp.path() + QStringLiteral("/marker");
        dst = base + QStringLiteral("/Vorn");
        stage = base + QStringLiteral("/.vorn-update-Ab12Cd");
        src = stage + QStringLiteral("/unpacked/Vorn");
        download = tmp.path() + QStringLiteral("/cache/vorn-download-Xy12Zz");
        work = tmp.path() + QStringLiteral("/work");
        shims = tmp.path() + QStringLiteral("/shims");
        refOld = tmp.path() + QStringLiteral("/ref/old");
        refNew = tmp.path() + QStringLiteral("/ref/new");
        QDir().mkpath(work);
        QDir().mkpath(shims);
        ReleaseKit::writeRelease(dst, 106, QStringLiteral("old"), marker);
        ReleaseKit::writeRelease(src, 107, QStringLiteral("new"), marker);
        ReleaseKit::writeRelease(refOld, 106, QStringLiteral("old"), marker);
        ReleaseKit::writeRelease(refNew, 107, QStringLiteral("new"), marker);
        ReleaseKit::writeFile(download + QStringLiteral("/Vorn-1.0.7.tar.xz"), "archive");
        // As the app makes them: private to their owner.
        for (const QString &dir : {stage, download})
            QFile(dir).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        stageId = UpdateInstaller::identityOf(stage);
        dstId = UpdateInstaller::identityOf(dst);
        downloadId = UpdateInstaller::identityOf(download);
    }
    QString stageId, dstId, downloadId;

    // A stand-in for a tool that fails on the given calls (1 = the first). A
    // failing cp still copies, as one that breaks half-way leaves a partial copy.
    void failing(const QString &tool, const QString &calls)
    {
        const QString path = shims + QLatin1Char('/') + tool;
        const QByteArray partial = tool == QLatin1String("cp") ? "  /bin/cp \"$@\" 2>/dev/null\n" : "";
        ReleaseKit::writeFile(path, "#!/bin/sh\n"
                                    "n=$(($(cat \"$0.count\" 2>/dev/null || echo 0) + 1))\n"
                                    "echo \"$n\" > \"$0.count\"\n"
                                    "case ' " + calls.toUtf8() + " ' in *\" $n \"*)\n"
                                    + partial +
                                    "  exit 1 ;;\n"
                                    "esac\n"
                                    "exec /bin/" + tool.toUtf8() + " \"$@\"\n");
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Puts `text` as bin/vorn-exchange into the old release (and its
    // reference copy); the new one has the real helper: the install script
    // swaps with the helper of the release that runs. Empty: no helper.
    void withExchange(const QByteArray &text)
    {
        for (const QString &dir : {dst, refOld}) {
            QFile::remove(dir + QStringLiteral("/bin/vorn-exchange"));
            if (!text.isEmpty())
                installProgram(dir + QStringLiteral("/bin/vorn-exchange"), text);
        }
        dstId = UpdateInstaller::identityOf(dst);
    }
    static void installProgram(const QString &path, const QByteArray &text)
    {
        ReleaseKit::writeFile(path, text);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A wrapper of the real helper that kills the install script before or
    // after it swaps, or answers `status` without swapping.
    static QByteArray exchangeWrapper(const QString &when, int status = 0)
    {
        const QByteArray real = "'" + kExchange.toUtf8() + "' \"$@\"\n";
        if (when == QLatin1String("before"))
            return "#!/bin/sh\nkill -9 $PPID\nexit 1\n";
        if (when == QLatin1String("after"))
            return "#!/bin/sh\n" + real + "rc=$?\nkill -9 $PPID\nexit $rc\n";
        if (when == QLatin1String("status"))
            return "#!/bin/sh\nexit " + QByteArray::number(status) + "\n";
        if (when == QLatin1String("none"))
            return {};
        return "#!/bin/sh\nexec " + real;
    }
    // A stand-in for a tool that kills the install script on the given call,
    // before or after doing its work.
    void killing(const QString &tool, int call, const QString &when)
    {
        const QByteArray work = "/bin/" + tool.toUtf8() + " \"$@\"\n";
        installProgram(shims + QLatin1Char('/') + tool,
                       "#!/bin/sh\n"
                       "n=$(($(cat \"$0.count\" 2>/dev/null || echo 0) + 1))\n"
                       "echo \"$n\" > \"$0.count\"\n"
                       "if [ \"$n\" = " + QByteArray::number(call) + " ]; then\n"
                       + (when == QLatin1String("after") ? work : QByteArray()) +
                       "  kill -9 $PPID\n"
                       "  exit 1\n"
                       "fi\n"
                       "exec " + work);
    }

    // Runs the script while a `sleep` plays the app, which quits right after.
    // False when it did not end by itself (unless it may be killed). Returns
    // once every process the script left behind has ended too (this test is
    // their reaper), so started() is final.
    bool run(QStringList args = {}, bool mayBeKilled = false)
    {
        QProcess app;
        app.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        if (!app.waitForStarted())
            return false;
        if (args.isEmpty())
            args = {QString::number(app.processId()), src, dst, stage, download, stageId, dstId, downloadId};
        QProcess script;
        script.setWorkingDirectory(work);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), shims + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        script.setProcessEnvironment(env);
        script.start(QStringLiteral("/bin/sh"), QStringList{kScript} + args);
        if (!script.waitForStarted())
            return false;
        app.kill();
        app.waitForFinished();
        const bool ended = script.waitForFinished(20000) && (mayBeKilled || script.exitStatus() == QProcess::NormalExit);
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
        return ended;
    }

    QString started() { return QString::fromUtf8(readAll(marker)).trimmed(); }
};

} // namespace

// The real install script on temporary folders: every step that can fail
// leaves the install directory wholly old or wholly new, and the app starts.
class TestUpdaterScript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // What the script starts in the background outlives it: this test
        // adopts and waits for it.
        QCOMPARE(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }

    void shippedTextIsThisScript()
    {
        QCOMPARE(UpdateInstaller::scriptText(), readAll(kScript));
    }

    void swap_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("failingCalls");
        QTest::addColumn<QString>("result");   // "new" or "old"
        QTest::newRow("all goes well") << QString() << QString() << "new";
        QTest::newRow("the copy fails") << "cp" << "1" << "old";
    }
    void swap()
    {
        QFETCH(QString, tool);
        QFETCH(QString, failingCalls);
        QFETCH(QString, result);
        Scene s(QStringLiteral("apps"));
        if (!tool.isEmpty())
            s.failing(tool, failingCalls);
        QVERIFY(s.run());
        QCOMPARE(ReleaseKit::treeOf(s.dst), ReleaseKit::treeOf(result == QLatin1String("new") ? s.refNew : s.refOld));
        QCOMPARE(s.started(), result);
        // The update's own folders are gone; nothing else beside the app.
        QCOMPARE(QDir(s.base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Vorn")});
        QVERIFY(!QFileInfo::exists(s.download));
        QVERIFY(QFileInfo::exists(s.tmp.path() + QStringLiteral("/cache")));
    }

    // The helper swaps both folders in one step. Where it cannot (no helper
    // in the running release, a filesystem without the exchange, any other
    // failure) nothing is swapped by any other means: the old release stays
    // whole and starts, and the update's folders go.
    void exchange_data()
    {
        QTest::addColumn<QString>("helper");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("result");
        QTest::newRow("exchanged") << "real" << 0 << "new";
        QTest::newRow("filesystem cannot exchange") << "status" << 3 << "old";
        QTest::newRow("exchange failed") << "status" << 1 << "old";
        QTest::newRow("no helper in the running release") << "none" << 0 << "old";
    }
    void exchange()
    {
        QFETCH(QString, helper);
        QFETCH(int, status);
        QFETCH(QString, result);
        Scene s(QStringLiteral("apps"));
        s.withExchange(Scene::exchangeWrapper(helper, status));
        // Any rename would show here.
        s.failing(QStringLiteral("mv"), QStringLiteral("1 2 3"));
        QVERIFY(s.run());
        QCOMPARE(ReleaseKit::treeOf(s.dst), ReleaseKit::treeOf(result == QLatin1String("new") ? s.refNew : s.refOld));
        QCOMPARE(s.started(), result);
        QVERIFY(!QFileInfo::exists(s.shims + QStringLiteral("/mv.count")));
        QCOMPARE(QDir(s.base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Vorn")});
        QVERIFY(!QFileInfo::exists(s.download));
    }

    // A kill -9 of the install script at any step leaves a whole release
    // that starts, and the app's start-up clean-up removes what the update
    // left behind.
    void killedAtEachStep_data()
    {
        QTest::addColumn<QString>("tool");     // "cp", "mv", "rm" or "exchange"
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("result");
        QTest::newRow("before the copy") << "cp" << 1 << "before" << "old";
        QTest::newRow("after the copy") << "cp" << 1 << "after" << "old";
        QTest::newRow("before the exchange") << "exchange" << 1 << "before" << "old";
        QTest::newRow("after the exchange") << "exchange" << 1 << "after" << "new";
        QTest::newRow("before removing the download") << "rm" << 1 << "before" << "new";
        QTest::newRow("before removing the stage") << "rm" << 2 << "before" << "new";
    }
    void killedAtEachStep()
    {
        QFETCH(QString, tool);
        QFETCH(int, call);
        QFETCH(QString, when);
        QFETCH(QString, result);
        Scene s(QStringLiteral("apps"));
        s.withExchange(Scene::exchangeWrapper(tool == QLatin1String("exchange") ? when : QString()));
        if (tool != QLatin1String("exchange"))
            s.killing(tool, call, when);
        QVERIFY(s.run({}, true));

        QCOMPARE(ReleaseKit::treeOf(s.dst), ReleaseKit::treeOf(result == QLatin1String("new") ? s.refNew : s.refOld));
        QProcess appRun;
        appRun.start(s.dst + QStringLiteral("/AppRun"));
        QVERIFY(appRun.waitForFinished());
        QCOMPARE(appRun.exitCode(), 0);
        QVERIFY(!s.started().isEmpty());
        // Whatever the script started before it died was the same release.
        for (const QString &label : s.started().split(QLatin1Char('\n')))
            QCOMPARE(label, result);

        UpdateLeftovers::remove(s.base, UpdateInstaller::kStagePrefix);
        UpdateLeftovers::remove(QFileInfo(s.download).absolutePath(), UpdateInstaller::kDownloadPrefix);
        QCOMPARE(QDir(s.base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Vorn")});
        QVERIFY(!QFileInfo::exists(s.download));
        QCOMPARE(ReleaseKit::treeOf(s.dst), ReleaseKit::treeOf(result == QLatin1String("new") ? s.refNew : s.refOld));
    }

    // The stage lies beside the install; were it swapped after the app quit
    // (another folder, a link, or made readable by others), the script
    // installs nothing from it and leaves it alone: the old release starts.
    void stageReplacedBeforeTheScriptRuns_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("another folder") << "folder";
        QTest::newRow("a link to a copy") << "link";
        QTest::newRow("opened to others") << "mode";
    }
    void stageReplacedBeforeTheScriptRuns()
    {
        QFETCH(QString, how);
        Scene s(QStringLiteral("apps"));
        const QString moved = s.tmp.path() + QStringLiteral("/moved-stage");
        if (how == QLatin1String("mode")) {
            QVERIFY(ReleaseKit::writeRelease(s.src, 107, QStringLiteral("planted"), s.marker));
            QVERIFY(QFile(s.stage).setPermissions(QFile(s.stage).permissions() | QFileDevice::ReadOther | QFileDevice::ExeOther));
        } else {
            QVERIFY(QDir().rename(s.stage, moved));
            const QString planted = how == QLatin1String("folder") ? s.stage : moved + QStringLiteral("-planted");
            QVERIFY(ReleaseKit::writeRelease(planted + QStringLiteral("/unpacked/Vorn"), 107, QStringLiteral("planted"), s.marker));
            QVERIFY(QFile(planted).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
            if (how == QLatin1String("link"))
                QVERIFY(QFile::link(planted, s.stage));
        }
        QVERIFY(s.run());
        QCOMPARE(ReleaseKit::treeOf(s.dst), ReleaseKit::treeOf(s.refOld));
        QCOMPARE(s.started(), QStringLiteral("old"));
        // Not the update's to remove.
        QVERIFY(QFileInfo(s.stage + QStringLiteral("/unpacked/Vorn/AppRun")).isFile());
    }

    // The install was replaced after the app quit (another folder, a link,
    // or opened to others), or the folder at the install was swapped right
    // after the exchange: the script starts no release it has not checked in
    // place, and removes or swaps in nothing that is not the update's own.
    void installReplaced_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("started");
        QTest::newRow("another folder before the script") << "folder" << "";
        QTest::newRow("a link to a copy before the script") << "link" << "";
        QTest::newRow("opened to others before the script") << "mode" << "";
        QTest::newRow("another folder after the exchange") << "after exchange" << "";
    }
    void installReplaced()
    {
        QFETCH(QString, how);
        QFETCH(QString, started);
        Scene s(QStringLiteral("apps"));
        const QString planted = s.tmp.path() + QStringLiteral("/planted");
        const QString moved = s.tmp.path() + QStringLiteral("/moved");
        QVERIFY(ReleaseKit::writeRelease(planted, 107, QStringLiteral("planted"), s.marker));
        if (how == QLatin1String("mode")) {
            QVERIFY(::chmod(QFile::encodeName(s.dst).constData(), 0777) == 0);
        } else if (how == QLatin1String("after exchange")) {
            // Right after swapping, the helper puts another folder at DST.
            s.withExchange("#!/bin/sh\n'" + kExchange.toUtf8() + "' \"$@\" || exit $?\n"
                           "mv -T -- \"$2\" '" + moved.toUtf8() + "' && mv -T -- '" + planted.toUtf8() + "' \"$2\"\n");
        } else {
            QVERIFY(QDir().rename(s.dst, moved));
            if (how == QLatin1String("folder"))
                QVERIFY(QDir().rename(planted, s.dst));
            else
                QVERIFY(QFile::link(moved, s.dst));
        }
        const QString atDst = ReleaseKit::treeOf(how == QLatin1String("after exchange") ? planted : s.dst);
        QVERIFY(s.run());
        QCOMPARE(s.started(), started);
        QCOMPARE(ReleaseKit::treeOf(s.dst), atDst);
        if (how == QLatin1String("folder") || how == QLatin1String("link"))
            QCOMPARE(ReleaseKit::treeOf(moved), ReleaseKit::treeOf(s.refOld));
    }

    // A download folder that is no longer the one the app made (another
    // folder at its name, or opened to others) is not the update's to remove.
    void downloadReplaced_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("another folder") << "folder";
        QTest::newRow("opened to others") << "mode";
    }
    void downloadReplaced()
    {
        QFETCH(QString, how);
        Scene s(QStringLiteral("apps"));
        if (how == QLatin1String("mode")) {
            QVERIFY(::chmod(QFile::encodeName(s.download).constData(), 0755) == 0);
        } else {
            QVERIFY(QDir().rename(s.download, s.tmp.path() + QStringLiteral("/moved-download")));
            QVERIFY(ReleaseKit::writeFile(s.download + QStringLiteral("/mine"), "mine"));
            QVERIFY(::chmod(QFile::encodeName(s.download).constData(), 0700) == 0);
        }
        const QString before = ReleaseKit::treeOf(s.download);
        QVERIFY(s.run());
        QCOMPARE(s.started(), QStringLiteral("new"));
        QCOMPARE(ReleaseKit::treeOf(s.dst), ReleaseKit::treeOf(s.refNew));
        QCOMPARE(ReleaseKit::treeOf(s.download), before);
        QVERIFY(!before.isEmpty());
    }

    void exchangeHelper()
    {
        QTemporaryDir tmp;
        const QString a = tmp.filePath(QStringLiteral("a"));
        const QString b = tmp.filePath(QStringLiteral("b"));
        QVERIFY(ReleaseKit::writeFile(a + QStringLiteral("/x"), "a"));
        QVERIFY(ReleaseKit::writeFile(b + QStringLiteral("/x"), "b"));
        QCOMPARE(QProcess::execute(kExchange, {a, b}), 0);
        QCOMPARE(readAll(a + QStringLiteral("/x")), QByteArray("b"));
        QCOMPARE(readAll(b + QStringLiteral("/x")), QByteArray("a"));
        QCOMPARE(QProcess::execute(kExchange, {a, tmp.filePath(QStringLiteral("missing"))}), 2);
        QCOMPARE(QProcess::execute(kExchange, {QStringLiteral("a"), b}), 2);
        QCOMPARE(QProcess::execute(kExchange, {a}), 2);
        QCOMPARE(readAll(a + QStringLiteral("/x")), QByteArray("b"));
        // The probe the app runs before it offers to install in place: it
        // leaves nothing behind.
        QCOMPARE(QProcess::execute(kExchange, {QStringLiteral("--probe"), tmp.path()}), 0);
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(QProcess::execute(kExchange, {QStringLiteral("--probe"), QStringLiteral("relative")}), 2);
        QCOMPARE(QProcess::execute(kExchange, {QStringLiteral("--probe"), tmp.filePath(QStringLiteral("missing"))}), 2);
    }

    void hostilePaths_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("spaces") << "my apps";
        QTest::newRow("quotes") << "it's \"here\"";
        QTest::newRow("command substitution") << "$(touch x)";
        QTest::newRow("backticks") << "`touch y`";
        QTest::newRow("leading dash") << "-rf";
        QTest::newRow("newline") << "a\nb";
        QTest::newRow("all at once") << "-n $(touch x) `touch y` 'q\" \n;touch z";
    }
    void hostilePaths()
    {
        QFETCH(QString, folder);
        Scene s(folder);
        QVERIFY(s.run());
        QCOMPARE(ReleaseKit::treeOf(s.dst), ReleaseKit::treeOf(s.refNew));
        QCOMPARE(s.started(), QStringLiteral("new"));
        QCOMPARE(QDir(s.base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Vorn")});
        // No command ran from a name: nothing appeared where it would have.
        QVERIFY(QDir(s.work).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QStringList top = QDir(s.tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QStringList expected{QStringLiteral("cache"), folder, QStringLiteral("marker"), QStringLiteral("ref"),
                             QStringLiteral("shims"), QStringLiteral("work")};
        top.sort();
        expected.sort();
        QCOMPARE(top, expected);
    }

    // Arguments the app never gives: nothing is moved or removed; the
    // installed app still starts when the install is the one named.
    void unusableArguments_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("started");
        QTest::newRow("pid with a command") << 0 << "1; touch z" << "old";
        QTest::newRow("relative source") << 1 << "unpacked/Vorn" << "old";
        QTest::newRow("stage not made by the updater") << 3 << "BASE" << "old";
        QTest::newRow("download not made by the updater") << 4 << "/tmp" << "old";
        QTest::newRow("no stage identity") << 5 << "" << "old";
        QTest::newRow("stage identity with a command") << 5 << "1:2; touch z" << "old";
        QTest::newRow("stage identity of a folder others may enter") << 5 << "STAGE755" << "old";
        QTest::newRow("no install identity") << 6 << "" << "";
        QTest::newRow("install identity with a command") << 6 << "1:2:3:755; touch z" << "";
        QTest::newRow("no download identity") << 7 << "" << "old";
        QTest::newRow("relative install") << 2 << "apps/Vorn" << "";
    }
    void unusableArguments()
    {
        QFETCH(int, which);
        QFETCH(QString, value);
        QFETCH(QString, started);
        Scene s(QStringLiteral("apps"));
        QStringList args{QStringLiteral("1"), s.src, s.dst, s.stage, s.download, s.stageId, s.dstId, s.downloadId};
        if (value == QLatin1String("BASE"))
            value = s.base;
        else if (value == QLatin1String("STAGE755"))
            value = s.stageId.section(QLatin1Char(':'), 0, 2) + QStringLiteral(":755");
        args[which] = value;
        const QString before = ReleaseKit::treeOf(s.tmp.path());
        QVERIFY(s.run(args));
        QCOMPARE(s.started(), started);
        QFile::remove(s.marker);
        QCOMPARE(ReleaseKit::treeOf(s.tmp.path()), before);
    }

    void shellcheckClean()
    {
        const QString shellcheck = QStandardPaths::findExecutable(QStringLiteral("shellcheck"));
        if (shellcheck.isEmpty())
            QSKIP("shellcheck is not installed");
        QProcess p;
        p.start(shellcheck, {QStringLiteral("-s"), QStringLiteral("sh"), kScript});
        QVERIFY(p.waitForFinished(30000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardOutput().constData());
    }
};

QTEST_GUILESS_MAIN(TestUpdaterScript)
#include "tst_updater_script.moc"
