// The README's run command builds only what it runs. On a fresh machine a
// build of everything (the tests, the benchmarks) took most of ten minutes
// before the window opened. The scripts are asked what they would build
// (VORN_BUILD_DRY: nothing is installed, configured or built), and the build
// graph of this very build folder tells what those targets need.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run
{
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    Run out;
    if (!p.waitForStarted(-1) || !p.waitForFinished(-1))
        return out;
    out.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    out.lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    out.errors = QString::fromUtf8(p.readAllStandardError());
    return out;
}

// The targets a script would build, as it names them to scripts/build.sh.
Run targetsOf(const QString &script, const QString &buildDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORN_BUILD_DRY"), QStringLiteral("1"));
    // An empty folder: a script that went on past its build step would find nothing to start.
    env.insert(QStringLiteral("VORN_BUILD_DIR"), buildDir);
    return run(QStringLiteral("bash"), {QStringLiteral(VORN_SOURCE_DIR "/scripts/") + script}, env);
}

// Whether a file of the build graph belongs to a test, a benchmark or a fuzz target.
bool testPart(const QString &path)
{
    static const QStringList parts{QStringLiteral("tests/"), QStringLiteral("bench/"), QStringLiteral("fuzz/")};
    for (const QString &root : {QStringLiteral(VORN_BUILD_DIR "/"), QStringLiteral(VORN_SOURCE_DIR "/"), QString()}) {
        for (const QString &part : parts) {
            if (path.startsWith(root + part))
                return true;
        }
    }
    return false;
}

} // namespace

class TestRunCommand : public QObject
{
    Q_OBJECT

    QTemporaryDir m_empty;

private slots:
    void scriptBuilds_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("targets");
        QTest::newRow("run-app.sh") << QStringLiteral("run-app.sh") << QStringList{QStringLiteral("vorn"), QStringLiteral("vorn-service")};
        // The test command builds the rest.
        QTest::newRow("run-tests.sh") << QStringLiteral("run-tests.sh") << QStringList{QStringLiteral("all")};
    }

    void scriptBuilds()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, targets);
        QVERIFY(m_empty.isValid());
        const Run r = targetsOf(script, m_empty.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
        QCOMPARE(r.lines, targets);
        QVERIFY(QDir(m_empty.path()).isEmpty());
    }

    // What the run command's targets need, file by file, holds no part of a
    // test, a benchmark or a fuzz target, while everything does.
    void runTargetsNeedNoTestProgram()
    {
        if (!QStringLiteral(VORN_GENERATOR).startsWith(QLatin1String("Ninja")))
            QSKIP("the build graph is read through ninja");
        const Run named = targetsOf(QStringLiteral("run-app.sh"), m_empty.path());
        QCOMPARE(named.exitCode, 0);
        QVERIFY(!named.lines.isEmpty());
        auto inputs = [](const QStringList &targets) {
            return run(QStringLiteral(VORN_MAKE_PROGRAM),
                       QStringList{QStringLiteral("-C"), QStringLiteral(VORN_BUILD_DIR), QStringLiteral("-t"), QStringLiteral("inputs")}
                           + targets);
        };
        const Run everything = inputs({QStringLiteral("all")});
        QVERIFY2(everything.exitCode == 0, qPrintable(everything.errors));
        // The check below can see a test program's files.
        QVERIFY(std::any_of(everything.lines.cbegin(), everything.lines.cend(), testPart));
        QVERIFY(everything.lines.contains(QStringLiteral("tests/app/CMakeFiles/tst_run_command.dir/tst_run_command.cpp.o")));

        const Run needed = inputs(named.lines);
        QVERIFY2(needed.exitCode == 0, qPrintable(needed.errors));
        QVERIFY(needed.lines.size() > 100);
        QStringList found;
        std::copy_if(needed.lines.cbegin(), needed.lines.cend(), std::back_inserter(found), testPart);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("the run command builds %1 files of tests, e.g.:\n").arg(found.size())
                                             + found.mid(0, 10).join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestRunCommand)
#include "tst_run_command.moc"
