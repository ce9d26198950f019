/*
 * Loads the project's QML types and its routed pages one at a time and fails on a warning printed
 * while one is created, shown, redrawn or destroyed. The rows are read from the qmldir files and
 * the route table, so everyTypeIsFound and the minimum route count catch a list that has come up
 * short. Each type and route runs twice, signed out and signed in, with its own fixture, engine
 * and window. Sign-in has to come before the warning trap, and the loaded object has to go before
 * the engine and window.
 */
#include "StoreFixture.h"

#include <AppRoutes.h>
#include <Routes.h>
#include <UpdateService.h>

#include <QDirIterator>
#include <QHash>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

namespace {
// One loadable type, such as module "Vorn.UI" with name "BrandButton". The module is empty if no
// module line stands ahead of the type in its qmldir.
struct QmlType
{
    QString module;
    QString name;
};

// Every type backed by a .qml file in every qmldir of the project's modules,
// so a new page is checked as soon as its module lists it.
QList<QmlType> projectTypes()
{
    QList<QmlType> types;
    QDirIterator it(QStringLiteral(VORN_QML_DIR) + QStringLiteral("/Vorn"), {QStringLiteral("qmldir")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // An unreadable qmldir is passed over in silence and its types get no rows;
        // everyTypeIsFound notices this for the modules it names.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QString module;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString &raw : lines) {
            const QStringList words = raw.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The shape of the line decides: "module Vorn.UI" sets the module for the lines after
            // it, and "BrandButton 1.0 BrandButton.qml" adds a type. A singleton line has four
            // words and an "internal" line starts in lower case, so neither is taken: such types
            // can't be created by name from outside. Empty parts were skipped, so front() has a
            // character to read.
            if (words.size() == 2 && words[0] == QLatin1String("module"))
                module = words[1];
            else if (words.size() == 3 && words[2].endsWith(QLatin1String(".qml")) && words[0].front().isUpper())
                types.append({module, words[0]});
        }
    }
    // Directory order is not fixed, so sorting keeps the test rows in the same order on every
    // machine.
    std::sort(types.begin(), types.end(), [](const QmlType &a, const QmlType &b) {
        return a.module + a.name < b.module + b.name;
    });
    return types;
}
} // namespace

class TestQmlPages : public QObject
{
    Q_OBJECT

private slots:
    // Guards the load test below: a wrong folder or a parsing slip would merely leave out rows
    // there, and nothing would fail.
    void everyTypeIsFound()
    {
        const auto types = projectTypes();
        QStringList names;
        for (const auto &t : types)
            names.append(t.module + QLatin1Char('.') + t.name);
        for (const char *expected : {"Vorn.App.RootView", "Vorn.App.MainShell", "Vorn.SignIn.LoginView",
                                     "Vorn.SignIn.OnboardingView", "Vorn.SignIn.ProfileEditPage",
                                     "Vorn.SignIn.EditProfileView", "Vorn.UI.BrandButton", "Vorn.Chat.ChatView"})
            QVERIFY2(names.contains(QLatin1String(expected)), expected);
    }

    void loadsWithoutWarnings_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("signedIn");
        for (const QmlType &t : projectTypes()) {
            for (bool signedIn : {false, true}) {
                QTest::addRow("%s.%s %s", qPrintable(t.module), qPrintable(t.name), signedIn ? "signed in" : "signed out")
                    << t.module << t.name << signedIn;
            }
        }
    }
    void loadsWithoutWarnings()
    {
        QFETCH(QString, module);
        QFETCH(QString, name);
        QFETCH(bool, signedIn);
        StoreFixture f;
        if (signedIn)
            QVERIFY(f.signIn(QStringLiteral("13312345678")));
        // Set after sign-in, so messages from the fixture's own setup don't count; from here on
        // any warning fails the row.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral(VORN_QML_DIR));
        UpdateService updater;
        QQuickWindow window;
        window.resize(1100, 760);

        // Declared after the engine, updater and window, so a failed check that returns early
        // still destroys the object before them.
        std::unique_ptr<QObject> object;
        if (module == QLatin1String("Vorn.App") && name == QLatin1String("Main")) {
            // The main window is a window of its own and needs its update service.
            QQmlComponent component(&engine);
            component.setData(QByteArray("import Vorn.App\nMain { visible: false }\n"), QUrl());
            object.reset(component.createWithInitialProperties({{QStringLiteral("updater"), QVariant::fromValue(&updater)}}));
            QVERIFY2(object, qPrintable(component.errorString()));
        } else {
            // A page's part that requires its page's state loads with a fresh
            // one, as its page gives it; every other type loads bare.
            static const QHash<QString, QString> given = {
                {QStringLiteral("Vorn.Chat.ChatsHeader"),
                 QStringLiteral("width: parent.width\n columnWidth: 600\n gap: 12\n chats: ChatsState {}")},
                {QStringLiteral("Vorn.Feed.FeedHeader"),
                 QStringLiteral("width: parent.width\n columnWidth: 600\n feed: FeedPageState {}")},
                {QStringLiteral("Vorn.Discover.DiscoverHeader"),
                 QStringLiteral("width: parent.width\n columnWidth: 600\n cardsBelow: false\n discover: DiscoverState {}")},
            };
            QQmlComponent component(&engine);
            // For Vorn.UI.BrandButton, which has no entry above, %3 becomes empty and the type
            // loads bare. The outer Item gives "parent.width" something to refer to and keeps the
            // cast below valid for types that are not items themselves.
            const QString source = QStringLiteral("import QtQuick\nimport %1\nItem { anchors.fill: parent\n %2 {\n %3\n } }\n")
                                       .arg(module, name, given.value(module + QLatin1Char('.') + name));
            component.setData(source.toUtf8(), QUrl());
            QVERIFY2(component.isReady(), qPrintable(component.errorString()));
            // Creation is split in two so that the item already has its parent when
            // completeCreate() runs the bindings; otherwise "anchors.fill: parent" would first be
            // evaluated against null.
            auto *item = qobject_cast<QQuickItem *>(component.beginCreate(engine.rootContext()));
            QVERIFY2(item, qPrintable(component.errorString()));
            item->setParentItem(window.contentItem());
            component.completeCreate();
            object.reset(item);
        }
        window.show();
        // Let the first loads answer and the views redraw with them.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
        // Destroyed by hand so that warnings from bindings torn down here are caught too, with
        // engine and window still alive.
        object.reset();
    }

    // Every page the app opens by route is found at its address and loads
    // without a warning, with the properties its openers give.
    void everyRouteLoadsWithoutWarnings_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("signedIn");
        // Fills the shared route table before its names are read; the test function relies on the
        // same filled table when it looks up its page.
        AppRoutes::fill();
        const QStringList names = Routes::shared().names();
        // A route that went missing would have no row to fail, so the count is checked against a
        // minimum.
        QVERIFY(names.size() >= 23);
        for (const QString &name : names) {
            for (bool signedIn : {false, true})
                QTest::addRow("%s %s", qPrintable(name), signedIn ? "signed in" : "signed out") << name << signedIn;
        }
    }
    void everyRouteLoadsWithoutWarnings()
    {
        QFETCH(QString, route);
        QFETCH(bool, signedIn);
        StoreFixture f;
        if (signedIn)
            QVERIFY(f.signIn(QStringLiteral("13312345679")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

        const QUrl page = Routes::shared().page(route);
        // The fallback page might load without a warning, so a route that resolves to it is
        // rejected first.
        QVERIFY(page != Routes::notFoundPage());
        // What the conversation and the profile pages pass along.
        QVariantMap given;
        // The two pages take the name under different keys, "fallbackName" and "name"; other
        // routes start from an empty map.
        if (route == QLatin1String("userDetail"))
            given = {{QStringLiteral("uid"), 7}, {QStringLiteral("fallbackName"), QStringLiteral("小林")}};
        else if (route == QLatin1String("compatReport"))
            given = {{QStringLiteral("uid"), 7}, {QStringLiteral("name"), QStringLiteral("小林")}};
        const QVariantMap properties = Routes::shared().properties(route, given);

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral(VORN_QML_DIR));
        QQuickWindow window;
        window.resize(1100, 760);
        QQmlComponent component(&engine, page);
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *item = qobject_cast<QQuickItem *>(object.get());
        QVERIFY(item);
        // Pages must have a dismissRequested signal without arguments; indexOfSignal() gives -1
        // when there is none.
        QVERIFY(item->metaObject()->indexOfSignal("dismissRequested()") >= 0);
        // Unlike in loadsWithoutWarnings, the page is complete before it gets a parent, so its
        // bindings must also cope with having none.
        item->setParentItem(window.contentItem());
        window.show();
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
        object.reset();
    }
};

QTEST_MAIN(TestQmlPages)
#include "tst_qml_pages.moc"
