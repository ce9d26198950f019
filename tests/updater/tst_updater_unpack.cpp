/*
 * Packs lists of entries into .tar.xz archives, runs UpdateUnpacker::extract on them, and checks
 * the returned error text, where empty means success, together with what is then on disk.
 * ReleaseKit::release supplies a plain release and most rows append something to it, so the
 * addition decides the outcome. The extraction tests share one order: make a temporary root, write
 * the archive, create the empty target folder, extract, then look. The byte budget and the link
 * rule are also tested directly through budgetFor and linkStaysInside, which need no archive.
 */
#include "ReleaseKit.h"

#include <UpdateUnpacker.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using ReleaseKit::Entry;

// Release archives made in the test, hostile ones included: what may be
// unpacked lands inside the private folder; anything that could reach
// outside it refuses the whole archive.
class TestUpdaterUnpack : public QObject
{
    Q_OBJECT

private slots:
    void hostileArchivesAreRefused_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<qint64>("budget");
        const QString marker = QStringLiteral("/nonexistent/marker");
        const QList<Entry> base = ReleaseKit::release(107, QStringLiteral("new"), marker);
        const qint64 budget = 1 << 20;
        // Extras go after a complete release that would unpack by itself under the same 1 MiB
        // budget (see releaseIsUnpacked). An error therefore comes from the extra entry, and good
        // entries ahead of it must not be unpacked either.
        const auto with = [&base](QList<Entry> extra) { return base + extra; };

        // Vorn/.. is the unpack folder and the second .. its parent, so with the target at
        // a/b/unpacked this file would land at a/b/x.
        QTest::newRow("../x") << with({{QStringLiteral("Vorn/../../x"), Entry::File, "x"}}) << budget;
        QTest::newRow("leading ..") << with({{QStringLiteral("../x"), Entry::File, "x"}}) << budget;
        QTest::newRow("absolute path") << with({{QStringLiteral("/tmp/vorn-unpack-absolute"), Entry::File, "x"}}) << budget;
        QTest::newRow("outside the release folder") << with({{QStringLiteral("Other/x"), Entry::File, "x"}}) << budget;
        QTest::newRow("symlink out, then a file through it")
            << with({{QStringLiteral("Vorn/out"), Entry::Symlink, {}, QStringLiteral("../../outside")},
                     {QStringLiteral("Vorn/out/planted"), Entry::File, "x"}})
            << budget;
        QTest::newRow("absolute symlink") << with({{QStringLiteral("Vorn/etc"), Entry::Symlink, {}, QStringLiteral("/etc")}}) << budget;
        // From Vorn/lib the first .. reaches Vorn and the second the unpack folder itself. That is
        // still private, yet it is outside the release folder, so it must be refused.
        QTest::newRow("symlink to the top folder's parent")
            << with({{QStringLiteral("Vorn/lib/up"), Entry::Symlink, {}, QStringLiteral("../..")}}) << budget;
        // Each link alone looks inside; the second passes through the first.
        QTest::newRow("link chain out")
            << with({{QStringLiteral("Vorn/p/q/r/s/"), Entry::Dir, {}, {}, 0755},
                     {QStringLiteral("Vorn/p/q/r/s/l1"), Entry::Symlink, {}, QStringLiteral("../../..")},
                     {QStringLiteral("Vorn/p/q/r/s/l2"), Entry::Symlink, {}, QStringLiteral("l1/../../../..")}})
            << budget;
        // By its text alone l2 looks harmless: four steps up from Vorn/p/q/r/s/l1 give Vorn/p,
        // hence Vorn/p/x. Followed through l1, which leads to Vorn/p, the same four steps pass
        // Vorn, the unpack folder and b and end in a. Here l2 is listed before l1, so a check
        // against earlier entries alone would miss it; links must be judged once the whole list is
        // known.
        QTest::newRow("link chain out, the later link first")
            << with({{QStringLiteral("Vorn/p/q/r/s/l2"), Entry::Symlink, {}, QStringLiteral("l1/../../../../x")},
                     {QStringLiteral("Vorn/p/q/r/s/l1"), Entry::Symlink, {}, QStringLiteral("../../..")}})
            << budget;
        // Resolving a needs b, and b needs a again with one more x each round. The check has to
        // end and refuse, not follow the links forever.
        QTest::newRow("link loop")
            << with({{QStringLiteral("Vorn/a"), Entry::Symlink, {}, QStringLiteral("b/x")},
                     {QStringLiteral("Vorn/b"), Entry::Symlink, {}, QStringLiteral("a/x")}})
            << budget;
        // The target is a regular file of the release itself, so it is the kind of entry that
        // refuses the archive, not where it points.
        QTest::newRow("hard link") << with({{QStringLiteral("Vorn/h"), Entry::Hardlink, {}, QStringLiteral("Vorn/AppRun")}}) << budget;
        QTest::newRow("device node") << with({{QStringLiteral("Vorn/null"), Entry::CharDevice}}) << budget;
        QTest::newRow("fifo") << with({{QStringLiteral("Vorn/pipe"), Entry::Fifo}}) << budget;
        Entry huge{QStringLiteral("Vorn/huge"), Entry::File};
        // 4 << 20 is 4,194,304, four times the budget of 1,048,576.
        huge.zeros = 4 << 20;
        QTest::newRow("far more than the budget") << with({huge}) << budget;
        // This row leaves out the base release: an archive with no entries must give an error, not
        // an empty success.
        QTest::newRow("empty archive") << QList<Entry>{} << budget;
    }
    void hostileArchivesAreRefused()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(qint64, budget);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // root/outside is a neighbour that must stay as it is.
        QVERIFY(ReleaseKit::writeFile(root.filePath(QStringLiteral("outside/keep")), "mine"));
        // The target sits three levels below root on purpose. A path that climbs out by a few
        // steps, to a/b/x or a/x for instance, still lands under root, where the tree comparison
        // below can see it.
        const QString into = root.filePath(QStringLiteral("a/b/unpacked"));
        QVERIFY(QDir().mkpath(into));
        const QString archive = root.filePath(QStringLiteral("a/release.tar.xz"));
        QVERIFY(ReleaseKit::writeFile(archive, ReleaseKit::tarXz(entries)));
        const QString before = ReleaseKit::treeOf(root.path());

        const QString error = UpdateUnpacker::extract(archive, into, budget);
        QVERIFY2(!error.isEmpty(), "the archive was accepted");
        // Refused in the first pass, before anything was written.
        QVERIFY(QDir(into).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        // Whatever was written before the refusal is inside the private folder.
        QDir(into).removeRecursively();
        // The empty folder existed when `before` was taken, so it has to be back before the two
        // trees are compared.
        QVERIFY(QDir().mkpath(into));
        QCOMPARE(ReleaseKit::treeOf(root.path()), before);
        // This path is outside root, so the tree comparison cannot notice it and it needs a check
        // of its own.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/vorn-unpack-absolute")));
    }

    void releaseIsUnpacked()
    {
        QTemporaryDir root;
        QList<Entry> entries = ReleaseKit::release(107, QStringLiteral("new"), QStringLiteral("/nonexistent/marker"));
        entries.append({QStringLiteral("Vorn/lib/libvorn_core.so.1"), Entry::Symlink, {}, QStringLiteral("libvorn_core.so")});
        // 06755 is 0755 plus set-user-id (04000) and set-group-id (02000). The checks below expect
        // the execute bit to survive and both of the others to be gone.
        entries.append({QStringLiteral("Vorn/bin/setid"), Entry::File, "x", {}, 06755});
        const QString archive = root.filePath(QStringLiteral("release.tar.xz"));
        QVERIFY(ReleaseKit::writeFile(archive, ReleaseKit::tarXz(entries)));
        const QString into = root.filePath(QStringLiteral("unpacked"));
        QVERIFY(QDir().mkpath(into));

        QCOMPARE(UpdateUnpacker::extract(archive, into, 1 << 20), QString());
        const QFileInfo appRun(into + QStringLiteral("/Vorn/AppRun"));
        QVERIFY(appRun.isFile() && appRun.isExecutable());
        // The link is stored with a relative target, but symLinkTarget() returns an absolute path,
        // hence the full path on the other side.
        QCOMPARE(QFileInfo(into + QStringLiteral("/Vorn/lib/libvorn_core.so.1")).symLinkTarget(),
                 into + QStringLiteral("/Vorn/lib/libvorn_core.so"));
        // Set-id bits never come from an archive.
        const QFile::Permissions setid = QFileInfo(into + QStringLiteral("/Vorn/bin/setid")).permissions();
        QVERIFY(setid & QFile::ExeOwner);
        // QFile::Permissions has no flags for the set-id bits, so they are read with stat().
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(into + QStringLiteral("/Vorn/bin/setid")).constData(), &st), 0);
        QCOMPARE(st.st_mode & (S_ISUID | S_ISGID), mode_t(0));
    }

    // Like the byte budget, a bound on entries: a tree of countless empty
    // files is no release.
    void entryCountIsBounded_data()
    {
        QTest::addColumn<int>("emptyFiles");
        QTest::addColumn<qint64>("maxEntries");
        QTest::addColumn<bool>("accepted");
        // Counts the entries of a plain release so that the bound can be hit exactly. The test
        // builds its release with other arguments, so the rows hold only while those arguments do
        // not change the number of entries.
        const int release = int(ReleaseKit::release(107, QString(), QString()).size());
        QTest::newRow("at the bound") << 10 << qint64(release + 10) << true;
        QTest::newRow("one past the bound") << 11 << qint64(release + 10) << false;
        // Holds as long as kMaxEntries is smaller than 200,000 plus the size of the release;
        // raising the default past that needs a larger number here.
        QTest::newRow("past the default bound") << 200'000 << UpdateUnpacker::kMaxEntries << false;
    }
    void entryCountIsBounded()
    {
        QFETCH(int, emptyFiles);
        QFETCH(qint64, maxEntries);
        QFETCH(bool, accepted);
        QTemporaryDir root;
        QList<Entry> entries = ReleaseKit::release(107, QStringLiteral("new"), QStringLiteral("/nonexistent/marker"));
        for (int i = 0; i < emptyFiles; ++i)
            entries.append({QStringLiteral("Vorn/e%1").arg(i), Entry::File, {}, {}, 0644});
        const QString archive = root.filePath(QStringLiteral("release.tar.xz"));
        QVERIFY(ReleaseKit::writeFile(archive, ReleaseKit::tarXz(entries)));
        const QString into = root.filePath(QStringLiteral("unpacked"));
        QVERIFY(QDir().mkpath(into));
        // The default row leaves the fourth argument out, so the default value of the parameter is
        // tested too. Passing kMaxEntries explicitly would hide a different default.
        const QString error = maxEntries == UpdateUnpacker::kMaxEntries
            ? UpdateUnpacker::extract(archive, into, 1 << 20)
            : UpdateUnpacker::extract(archive, into, 1 << 20, maxEntries);
        QCOMPARE(error.isEmpty(), accepted);
        if (!accepted) {
            // The text must name the entries, which tells this refusal from one for another
            // reason, such as the byte budget.
            QVERIFY(error.contains(QStringLiteral("entries")));
            // Counted before anything was written.
            QVERIFY(QDir(into).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        }
    }

    // A path longer than 1,024 bytes (bytes, not characters) refuses the
    // archive before anything is written: a refused release can never leave
    // a tree deeper than a path can name.
    void longPathsAreRefusedInTheFirstPass_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("directory");
        QTest::addColumn<bool>("accepted");
        // "Vorn/" and folders of `fill` under 200 bytes, then a last part of
        // `fill` padded with "a" to exactly `bytes`.
        const auto pathOf = [](int bytes, const QString &fill) {
            QString path = QStringLiteral("Vorn/");
            const auto size = [&path] { return int(path.toUtf8().size()); };
            // Adds a folder while at least one byte stays free after it, so the path never ends in
            // a slash. For 1,024 bytes of "a" the size goes 5, 206, 407, 608, 809, 1,010 and the
            // last part gets 14 bytes. Parts stay at or below 201 bytes, under the usual 255-byte
            // limit for one name, so the total length is what decides.
            while (size() + 201 < bytes)
                path += QString(200 / fill.toUtf8().size(), fill.at(0)) + QLatin1Char('/');
            // Whole characters go in while they fit, and "a" fills the rest. With three-byte
            // characters the five folders end at 1,000 bytes; eight more characters make exactly
            // 1,024, and 1,025 takes one extra "a". That last path has just 349 characters, so a
            // limit counted in characters would let it through.
            while (size() + fill.toUtf8().size() <= bytes)
                path += fill;
            while (size() < bytes)
                path += QLatin1Char('a');
            return path;
        };
        QTest::newRow("1,024 bytes") << pathOf(1024, QStringLiteral("a")) << false << true;
        QTest::newRow("1,025 bytes") << pathOf(1025, QStringLiteral("a")) << false << false;
        QTest::newRow("a folder of 1,025 bytes") << pathOf(1025, QStringLiteral("a")) << true << false;
        QTest::newRow("1,024 bytes, mostly three-byte characters") << pathOf(1024, QStringLiteral("新")) << false << true;
        QTest::newRow("1,025 bytes in fewer characters") << pathOf(1025, QStringLiteral("新")) << false << false;
        QTest::newRow("far past 4,096 bytes") << pathOf(6000, QStringLiteral("a")) << false << false;
    }
    void longPathsAreRefusedInTheFirstPass()
    {
        QFETCH(QString, path);
        QFETCH(bool, directory);
        QFETCH(bool, accepted);
        QTemporaryDir root;
        QList<Entry> entries = ReleaseKit::release(107, QStringLiteral("new"), QStringLiteral("/nonexistent/marker"));
        // The closing slash marks a folder and comes on top of the length built by pathOf, so this
        // entry's name has 1,026 bytes.
        if (directory)
            entries.append({path + QLatin1Char('/'), Entry::Dir, {}, {}, 0755});
        else
            entries.append({path, Entry::File, "x"});
        const QString archive = root.filePath(QStringLiteral("release.tar.xz"));
        QVERIFY(ReleaseKit::writeFile(archive, ReleaseKit::tarXz(entries)));
        const QString into = root.filePath(QStringLiteral("unpacked"));
        QVERIFY(QDir().mkpath(into));
        const QString error = UpdateUnpacker::extract(archive, into, 1 << 20);
        QCOMPARE(error.isEmpty(), accepted);
        if (accepted) {
            QVERIFY(QFileInfo::exists(into + QLatin1Char('/') + path));
        } else {
            QVERIFY(error.contains(QStringLiteral("1024 bytes")));
            QVERIFY(QDir(into).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        }
    }

    void budgetGrowsWithTheSignedLength()
    {
        // 32 times 1,000 is just 32,000, so the floor of 16 MiB applies. For 40,000,000 the factor
        // of 32 gives 1,280,000,000, well above the floor. The largest qint64 cannot be multiplied
        // without overflow, so the result must stop at the maximum.
        QCOMPARE(UpdateUnpacker::budgetFor(1000), qint64(16 * 1024 * 1024));
        QCOMPARE(UpdateUnpacker::budgetFor(40'000'000), qint64(32) * 40'000'000);
        QCOMPARE(UpdateUnpacker::budgetFor(std::numeric_limits<qint64>::max()), std::numeric_limits<qint64>::max());
    }

    void linksInsideTheTree_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("inside");
        QTest::newRow("sibling") << "Vorn/lib/a" << "b" << true;
        QTest::newRow("up one") << "Vorn/lib/a" << "../bin/vorn" << true;
        // From Vorn/lib this is Vorn itself: a link has to point below the top folder, not at it.
        QTest::newRow("the top folder") << "Vorn/lib/a" << ".." << false;
        QTest::newRow("above it") << "Vorn/a" << "../x" << false;
        QTest::newRow("absolute") << "Vorn/a" << "/bin/sh" << false;
        QTest::newRow("down and out") << "Vorn/a" << "lib/../../../x" << false;
        // The same chain as in the archive rows: l1 leads to Vorn/p, and four steps up from there
        // leave the tree. The next row goes through l1 too but ends at Vorn/p/x, so passing
        // through a link is no reason to refuse.
        QTest::newRow("through a link out") << "Vorn/p/q/r/s/l2" << "l1/../../../.." << false;
        QTest::newRow("through a link and back") << "Vorn/p/q/r/s/l3" << "l1/x" << true;
        QTest::newRow("a chain of library names") << "Vorn/lib/libx.so" << "libx.so.1" << true;
        // The link named loop points at itself, so loop/x never resolves and counts as not inside.
        QTest::newRow("through a link that loops") << "Vorn/lib/m" << "loop/x" << false;
    }
    void linksInsideTheTree()
    {
        QFETCH(QString, entry);
        QFETCH(QString, target);
        QFETCH(bool, inside);
        // Keys are full entry paths, values the targets as written in the archive, relative to the
        // link's own folder. libx.so.1.2 is no key, so the library chain ends there, and a final
        // name that is not a known link is accepted.
        const QHash<QString, QString> links{
            {QStringLiteral("Vorn/p/q/r/s/l1"), QStringLiteral("../../..")},
            {QStringLiteral("Vorn/lib/libx.so.1"), QStringLiteral("libx.so.1.2")},
            {QStringLiteral("Vorn/lib/loop"), QStringLiteral("loop")},
        };
        QCOMPARE(UpdateUnpacker::linkStaysInside(entry, target, links), inside);
    }
};

QTEST_GUILESS_MAIN(TestUpdaterUnpack)
#include "tst_updater_unpack.moc"
