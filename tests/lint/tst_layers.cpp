// The layers of the source tree: a feature module imports, lists and includes
// only what lies below the features (the kit, the core, Qt), never another
// feature. Every feature module found under features/ is one row; a page of
// another feature is opened by route instead.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Turns each CMakeLists.txt under features/ into a Module row, then searches the source lines for
// names that belong to a different row. initTestCase builds the list once, and the header table
// stores pointers into it, so the list must stay unchanged while the tests run. The matching
// function, crossings, works on plain text; one test feeds it a small hand-made table and another
// feeds it the real files. The tree test passes an index from its data function to its body, which
// works because every scan returns the rows in the same sorted order.
struct Module
{
    QString uri;    // e.g. Vorn.Chat
    QString target; // e.g. vorn_chat
    QString dir;    // absolute folder of its CMakeLists.txt
};

// A file that cannot be opened gives a null string, which the callers treat like an empty file: no
// module is declared in it and no line of it matches.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every QML module declared below `root`, read from its CMakeLists.txt.
QList<Module> modulesBelow(const QString &root)
{
    // Only the first match in a file counts, so one CMakeLists.txt yields at most one module. "URI
    // Vorn.Chat" captures "Vorn.Chat".
    static const QRegularExpression uri(QStringLiteral("\\bURI\\s+(Vorn\\.[A-Za-z]+)"));
    static const QRegularExpression target(QStringLiteral("qt_add_library\\s*\\(\\s*(vorn_[a-z_]+)"));
    QList<Module> out;
    QDirIterator it(root, {QStringLiteral("CMakeLists.txt")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = readAll(path);
        const auto u = uri.match(text);
        const auto t = target.match(text);
        // Both names are required. A CMakeLists.txt that only adds subdirectories, or declares no
        // vorn_ library, gives no row.
        if (u.hasMatch() && t.hasMatch())
            out.append({u.captured(1), t.captured(1), QFileInfo(path).absolutePath()});
    }
    // QDirIterator promises no order. Sorting by URI makes two scans of the same tree agree, and
    // featureNamesNoOtherFeature relies on that when it uses an index from one scan in the list of
    // another.
    std::sort(out.begin(), out.end(), [](const Module &a, const Module &b) { return a.uri < b.uri; });
    return out;
}

// The module a file belongs to: the one whose folder is the deepest above it.
const Module *owner(const QList<Module> &modules, const QString &file)
{
    // Stays null for a file outside every module. Otherwise the result points into `modules` and
    // lives only as long as that list is neither changed nor destroyed.
    const Module *best = nullptr;
    for (const Module &m : modules) {
        // The added slash stops /f/me from claiming /f/menu/Page.qml. All folders that pass are
        // prefixes of the same path, so the longest string is also the deepest folder.
        if (file.startsWith(m.dir + u'/') && (!best || m.dir.size() > best->dir.size()))
            best = &m;
    }
    return best;
}

// What in one file of `self` names another module of `features`: QML
// imports, CMake module names and targets, C++ includes of their headers.
// Each finding is "line N: text".
QStringList crossings(const Module &self, const QList<Module> &features, const QString &fileName, const QString &text,
                      const QHash<QString, const Module *> &headerOwners)
{
    static const QRegularExpression qmlImport(QStringLiteral("^\\s*import\\s+(Vorn\\.[A-Za-z]+)"));
    // The lazy +? leaves a trailing "plugin" to the optional group: "vorn_discoverplugin" captures
    // "vorn_discover", which equals the target. A greedy match would swallow the suffix and
    // compare equal to nothing.
    static const QRegularExpression cmakeName(QStringLiteral("\\b(Vorn\\.[A-Za-z]+|vorn_[a-z_]+?)(plugin)?\\b"));
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"));
    // True only for a URI or target in `features` that is not self's own. Names from the lower
    // layers, such as Vorn.UI or vorn_core, are not in the list and so pass.
    auto isOther = [&](const QString &name) {
        for (const Module &m : features) {
            if (m.uri != self.uri && (m.uri == name || m.target == name))
                return true;
        }
        return false;
    };
    QStringList found;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QString where = QStringLiteral("line %1: %2").arg(i + 1).arg(line.trimmed());
        // Testing the ending lets the caller give either a bare name, as the table test does, or
        // an absolute path, as the tree test does.
        if (fileName.endsWith(u".qml")) {
            const auto m = qmlImport.match(line);
            if (m.hasMatch() && isOther(m.captured(1)))
                found.append(where);
        } else if (fileName.endsWith(u"CMakeLists.txt")) {
            // Keeps the part before the first #, so a CMake comment may name a feature. A line
            // without # comes back whole.
            const QString code = line.section(u'#', 0, 0);
            for (auto it = cmakeName.globalMatch(code); it.hasNext();) {
                if (isOther(it.next().captured(1))) {
                    found.append(where);
                    // One finding per line is enough, even if the line names several other
                    // features.
                    break;
                }
            }
        } else {
            const auto m = include.match(line);
            if (!m.hasMatch())
                continue;
            // Looks up the bare file name, so <MeViewState.h> and "sub/MeViewState.h" find the
            // same entry. A header of the core or Qt is not in the table, gives null and is no
            // crossing.
            const Module *from = headerOwners.value(QFileInfo(m.captured(1)).fileName());
            if (from && from->uri != self.uri)
                found.append(where);
        }
    }
    return found;
}

// Expects a path with a folder: a bare "CMakeLists.txt" fails the last test because of its slash.
bool isSource(const QString &path)
{
    return path.endsWith(u".qml") || path.endsWith(u".h") || path.endsWith(u".cpp")
           || path.endsWith(u"/CMakeLists.txt");
}

} // namespace

// Qt Test runs initTestCase before any data function or test, so both members are filled by then.
// m_headers points into m_features; reassigning or growing that list would leave the pointers
// dangling.
class TestLayers : public QObject
{
    Q_OBJECT

    QList<Module> m_features;
    // A feature's header by file name, with its module.
    QHash<QString, const Module *> m_headers;

private slots:
    void initTestCase()
    {
        // Has to come before the header loop, which asks owner() for pointers to these rows.
        m_features = modulesBelow(QStringLiteral(VORN_SOURCE_DIR "/features"));
        for (QDirIterator it(QStringLiteral(VORN_SOURCE_DIR "/features"), {QStringLiteral("*.h")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            // The key is the file name alone, and insert replaces an earlier entry, so the lookup
            // relies on header names being unique among the features.
            if (const Module *m = owner(m_features, path))
                m_headers.insert(QFileInfo(path).fileName(), m);
        }
    }

    // The scan sees the areas, so an empty scan cannot pass for a clean one.
    void everyAreaIsFound()
    {
        QStringList uris;
        for (const Module &m : std::as_const(m_features))
            uris.append(m.uri);
        // The list is a minimum: further modules do not fail the test. The URI doubles as the
        // failure message, so the missing area is named.
        for (const char *expected : {"Vorn.Account", "Vorn.Chat", "Vorn.Compat", "Vorn.Discover", "Vorn.Feed",
                                     "Vorn.Me", "Vorn.Points", "Vorn.SignIn", "Vorn.Verify"})
            QVERIFY2(uris.contains(QLatin1String(expected)), expected);
    }

    // What counts as crossing into another feature, and what does not.
    void findsCrossings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("crosses");
        QTest::newRow("qml imports another feature") << "ChatView.qml" << "import QtQuick\nimport Vorn.Discover\n" << true;
        QTest::newRow("qml imports its own module") << "ChatView.qml" << "import Vorn.Chat\nimport Vorn.UI\n" << false;
        QTest::newRow("qml imports the core") << "ChatView.qml" << "import Vorn.Core as Core\n" << false;
        QTest::newRow("qml names a feature in a comment") << "ChatView.qml" << "// opens Vorn.Discover's page\n" << false;
        QTest::newRow("cmake imports another feature") << "CMakeLists.txt" << "    IMPORTS QtQuick Vorn.UI Vorn.Me\n" << true;
        QTest::newRow("cmake depends on another feature") << "CMakeLists.txt" << "    DEPENDENCIES Vorn.Points\n" << true;
        // All four vorn_ words match the pattern. vorn_uses_modules and vorn_core are no feature
        // targets and vorn_chat is self, so vorn_me alone makes the line a crossing.
        QTest::newRow("cmake links another feature") << "CMakeLists.txt" << "vorn_uses_modules(vorn_chat vorn_core vorn_me)\n" << true;
        QTest::newRow("cmake links another feature's plugin") << "CMakeLists.txt" << "target_link_libraries(x vorn_discoverplugin)\n" << true;
        QTest::newRow("cmake links the kit and itself") << "CMakeLists.txt" << "vorn_uses_modules(vorn_chat vorn_core vorn_ui)\n" << false;
        QTest::newRow("cmake comment") << "CMakeLists.txt" << "# pages of Vorn.Me open by route\n" << false;
        QTest::newRow("include of another feature's header") << "ChatState.cpp" << "#include <MeViewState.h>\n" << true;
        QTest::newRow("quoted include of another feature's header") << "ChatState.h" << "#include \"MeViewState.h\"\n" << true;
        QTest::newRow("include of its own header") << "ChatState.cpp" << "#include \"ChatState.h\"\n" << false;
        QTest::newRow("include of the core's header") << "ChatState.cpp" << "#include <AppState.h>\n" << false;
    }
    void findsCrossings()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(bool, crosses);
        // Chat, at index 0, plays self in every row. The header table below points into this list,
        // so the list must be declared first and outlive it.
        const QList<Module> features{{QStringLiteral("Vorn.Chat"), QStringLiteral("vorn_chat"), QStringLiteral("/f/chat")},
                                     {QStringLiteral("Vorn.Discover"), QStringLiteral("vorn_discover"), QStringLiteral("/f/discover")},
                                     {QStringLiteral("Vorn.Me"), QStringLiteral("vorn_me"), QStringLiteral("/f/me")},
                                     {QStringLiteral("Vorn.Points"), QStringLiteral("vorn_points"), QStringLiteral("/f/points")}};
        const QHash<QString, const Module *> headers{{QStringLiteral("ChatState.h"), &features[0]},
                                                     {QStringLiteral("MeViewState.h"), &features[2]}};
        // Compares only whether something was found; the line number and text of a finding are not
        // checked here.
        QCOMPARE(!crossings(features[0], features, file, text, headers).isEmpty(), crosses);
    }

    // The tree itself: one row per feature module.
    void featureNamesNoOtherFeature_data()
    {
        QTest::addColumn<int>("index");
        const auto features = modulesBelow(QStringLiteral(VORN_SOURCE_DIR "/features"));
        for (int i = 0; i < features.size(); ++i)
            QTest::newRow(qPrintable(features[i].uri)) << i;
    }
    void featureNamesNoOtherFeature()
    {
        QFETCH(int, index);
        // Must stay a reference. The loop below compares addresses with what owner() returns, and
        // a copy would match no file, so nothing would be scanned.
        const Module &self = m_features.at(index);
        QStringList found;
        for (QDirIterator it(self.dir, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            // Files of a module nested in this folder belong to the deeper one and are checked in
            // that module's row.
            if (!isSource(path) || owner(m_features, path) != &self)
                continue;
            for (const QString &f : crossings(self, m_features, path, readAll(path), m_headers))
                found.append(QDir(QStringLiteral(VORN_SOURCE_DIR)).relativeFilePath(path) + u' ' + f);
        }
        // Checked after the loop, so one failure lists every crossing of the module, each as path,
        // line number and text.
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("names another feature:\n") + found.join(u'\n')));
    }
};

// The tests only read text files, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
