#pragma once

// Drives the real application window the way a person would: finds items by
// objectName anywhere in the scene (popups and sheets included), clicks their
// centre, types into fields as an edit, and keeps screenshots. Every
// end-to-end test of an area builds on this, so they all press the same way.

#include <algorithm>
#include <API.h>
#include <AppState.h>
#include <VornApp.h>

#include <QCoreApplication>
#include <QDir>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <NetImage.h>
#include <PageState.h>
#include <RemoteImageLoader.h>

#include "../common/LayoutCheck.h"
#include "../common/QmlPageHost.h"
#include "RunTimeWarnings.h"

namespace AppDriver {

inline QQuickItem *find(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = find(child, name))
            return found;
    }
    return nullptr;
}

// Every visible match, in tree order (rows of a list share one name).
inline void findAll(QQuickItem *from, const QString &name, QList<QQuickItem *> &out)
{
    if (!from)
        return;
    if (from->objectName() == name && from->isVisible())
        out.append(from);
    for (QQuickItem *child : from->childItems())
        findAll(child, name, out);
}

// One property of each item, in the order they are drawn, top to bottom.
inline QStringList topToBottom(QList<QQuickItem *> list, const char *property)
{
    std::stable_sort(list.begin(), list.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    QStringList out;
    for (QQuickItem *i : list)
        out.append(i->property(property).toString());
    return out;
}

inline QQuickItem *sceneRoot(QQuickWindow *window)
{
    QQuickItem *root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    return root;
}

inline QQuickItem *item(QQuickWindow *window, const char *name)
{
    return find(sceneRoot(window), QString::fromUtf8(name));
}

inline QList<QQuickItem *> items(QQuickWindow *window, const char *name)
{
    QList<QQuickItem *> out;
    findAll(sceneRoot(window), QString::fromUtf8(name), out);
    return out;
}

inline bool showing(QQuickWindow *window, const char *name)
{
    QQuickItem *found = item(window, name);
    return found && found->isVisible();
}

// A control below the fold scrolled into view, as a user would before clicking.
inline void reveal(QQuickItem *target)
{
    revealInScrollViews(target);
}

inline void click(QQuickWindow *window, QQuickItem *target)
{
    QVERIFY(target);
    QVERIFY(target->isVisible());
    // BrandButton keeps its real button inside.
    if (auto *inner = target->findChild<QQuickItem *>(QStringLiteral("brandButtonControl")))
        target = inner;
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// One more frame on screen, so what arrived last (a row, a sheet) has been
// laid out where a click will look for it.
inline bool drawFrame(QQuickWindow *window)
{
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    return swapped.wait(5000);
}

// A click where the user sees the control: scrolled into view, after a drawn frame.
inline void clickSeen(QQuickWindow *window, QQuickItem *target)
{
    QVERIFY(target);
    reveal(target);
    QVERIFY(drawFrame(window));
    click(window, target);
}

// A sheet of a page hosted by the test opened by its own call, then drawn.
inline void openSheet(QQuickWindow *window, QObject *host, const char *sheet, const char *page)
{
    QObject *s = host->findChild<QObject *>(QString::fromUtf8(sheet));
    QVERIFY(s);
    QVERIFY(QMetaObject::invokeMethod(s, "open"));
    QTRY_VERIFY(showing(window, page));
    QVERIFY(drawFrame(window));
}

// Escape pressed on the active window, until the page it closes is gone.
inline void escapeFrom(QQuickWindow *window, const char *page)
{
    window->requestActivate();
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY2(!showing(window, page), page);
}

// Types into a field the way the page sees an edit.
inline void type(QQuickWindow *window, const char *field, const QString &text)
{
    QQuickItem *input = item(window, field);
    QVERIFY2(input, field);
    input->setProperty("text", text);
    QVERIFY(QMetaObject::invokeMethod(input, "textEdited"));
}

// The folder <test binary dir>/<test name>-screens (the platform is part of
// the name, so the offscreen and the X11 runs keep their own pictures).
inline QDir screensDir(const QString &testName)
{
    QDir dir(QCoreApplication::applicationDirPath());
    const QString folder = testName + QLatin1Char('-') + QGuiApplication::platformName() + QStringLiteral("-screens");
    dir.mkpath(folder);
    dir.cd(folder);
    return dir;
}

// A remote picture on its way: asked for but not yet decoded and published.
// One that failed is settled: it keeps its placeholder for good.
inline bool pictureLoading(NetImage *picture)
{
    if (picture->url().isEmpty())
        return false;
    const RemoteImageLoader *loader = picture->loader();
    // Not asked yet (the item waits for its size), or still downloading.
    if (loader->loadedKey() != picture->url() || loader->isDownloading())
        return true;
    // Downloaded and decoding off the GUI thread; a failure leaves no work.
    return !picture->loaded() && loader->isDecoding();
}

// The property of `item` that one of its Behaviors still animates towards
// the value last given, or "". Read from the Behavior's own target, since a
// property it has only just been given still holds its old value until the
// animation's first step.
inline QString animating(QQuickItem *item)
{
    for (QObject *child : item->children()) {
        if (!child->inherits("QQuickBehavior") || !child->property("enabled").toBool())
            continue;
        const QVariant target = child->property("targetValue");
        const QQmlProperty property = child->property("targetProperty").value<QQmlProperty>();
        if (!target.isValid() || !property.isValid())
            continue;
        const QVariant now = property.read();
        bool numbers = false;
        bool numberNow = false;
        const double to = target.toDouble(&numbers);
        const double at = now.toDouble(&numberNow);
        const bool there = numbers && numberNow ? qAbs(to - at) < 1e-6 : now == target;
        if (!there)
            return property.name();
    }
    return {};
}

// The state of a page on screen whose first load has not answered yet. A
// page need not show a spinner for it: its controls may only wait, greyed.
inline const PageState *pageLoading(QQuickItem *item)
{
    for (QObject *child : item->children()) {
        if (auto *state = qobject_cast<const PageState *>(child); state && state->loading())
            return state;
    }
    return nullptr;
}

// What on screen is still on its way to the state a person would look at,
// or "" once nothing is: a first load behind the kit's spinner or behind a
// page's disabled controls, a remote picture still loading, a button busy
// with its request, the toast halfway through its fade (or about to start
// it), a control still sliding.
inline QString unsettled(QQuickItem *from)
{
    const QString name = from->objectName();
    // Checked while hidden too: a toast about to fade in is still invisible.
    if (name == QLatin1String("toastLayer")
        && ((from->opacity() > 0 && from->opacity() < 1) || !animating(from).isEmpty()))
        return QStringLiteral("toast fading (opacity %1)").arg(from->opacity());
    if (!from->isVisible())
        return {};
    if (const QString moving = animating(from); !moving.isEmpty())
        return QStringLiteral("animating %1 of %2").arg(moving, QString::fromUtf8(from->metaObject()->className()));
    if (QByteArray(from->metaObject()->className()).startsWith("LoadingHint_QMLTYPE"))
        return QStringLiteral("first load");
    if (const PageState *state = pageLoading(from))
        return QStringLiteral("page loading: ") + QString::fromUtf8(state->metaObject()->className());
    if (name == QLatin1String("brandButtonSpinner"))
        return QStringLiteral("busy button");
    if (auto *picture = qobject_cast<NetImage *>(from); picture && pictureLoading(picture))
        return QStringLiteral("picture loading: ") + picture->url();
    for (QQuickItem *child : from->childItems()) {
        const QString found = unsettled(child);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// Waits until nothing under `root` is unsettled, then lets the last step
// (a picture published, a frame drawn) through; returns what is still
// unsettled after `timeoutMs`, or "".
inline QString settle(QQuickItem *root, int timeoutMs = 10000)
{
    QString still;
    if (QTest::qWaitFor([&] { return (still = unsettled(root)).isEmpty(); }, timeoutMs))
        still.clear();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return still;
}

inline void shoot(QQuickWindow *window, const QDir &dir, const QString &name)
{
    // A screen is kept once it has settled: a page caught behind its spinner,
    // a picture still on its way, a button still spinning or a toast half
    // faded show what the screen passes through, not what it shows.
    // One that never settles is kept as it is, for a person to see.
    const auto settled = [&](const QString &file) {
        const QString still = settle(sceneRoot(window));
        if (!still.isEmpty())
            qInfo().noquote() << "kept unsettled:" << file << still;
    };
    settled(name);
    const QImage image = window->grabWindow();
    QVERIFY(!image.isNull());
    QVERIFY(image.save(dir.filePath(name + QStringLiteral(".png"))));
    // Every kept screen is also read for layout faults, at the default and
    // the minimum window size.
    // The other sizes are kept beside it as <name>-<w>x<h>.png, each once
    // settled in its turn: the time the resize takes is time for a toast to
    // start fading, and a new size may load what the old one did not show.
    const QSize own = window->size();
    const QStringList faults = LayoutCheck::windowFaultsAtSizes(
        window, LayoutCheck::standardSizes(), [&](const QSize &size) {
            if (size == own)
                return;
            const QString file = QStringLiteral("%1-%2x%3").arg(name).arg(size.width()).arg(size.height());
            settled(file);
            window->grabWindow().save(dir.filePath(file + QStringLiteral(".png")));
        });
    // The whole list, as a failure message is cut short.
    for (const QString &fault : faults)
        qInfo().noquote() << "layout fault:" << name << fault;
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("layout of %1/%2:\n").arg(dir.dirName(), name)
                                          + faults.join(QLatin1Char('\n'))));
}

} // namespace AppDriver

#include <VornService.h>
#include <QUuid>
#include <memory>

namespace AppDriver {

// One running app against an in-process stand-in, signed in as the demo
// account and showing the main shell. Area tests start from here and reach
// their screens through the UI.
class SignedInApp
{
public:
    // `service` must already listen; API::setHost() is set from it.
    explicit SignedInApp(VornService &service, const QString &phone = QStringLiteral(VORN_DEMO_PHONE),
                         const QString &code = QStringLiteral(VORN_DEMO_CODE))
    {
        RunTimeWarnings::failOnAny();
        API::setHost(service.baseUrl());
        keychain = QStringLiteral("vorn-e2e-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        api = std::make_unique<API>(keychain);
        QCoro::waitFor(api->restoreCookies());
        app = std::make_unique<VornApp>(api.get());
        app->setDebugBootEnabled(false);
        started = app->start(QStringLiteral(VORN_QML_DIR));
        if (!started)
            return;
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
        QTRY_VERIFY_WITH_TIMEOUT(app->store()->boot() != AppState::Boot::Unknown, 10000);
        if (!showing(app->window(), "mainShell"))
            QCoro::waitFor(app->store()->login(phone, code, QString()));
        QTRY_VERIFY_WITH_TIMEOUT(showing(app->window(), "mainShell"), 10000);
    }

    QQuickWindow *window() const { return app->window(); }
    AppState *store() const { return app->store(); }

    QString keychain;
    std::unique_ptr<API> api;
    std::unique_ptr<VornApp> app;
    bool started = false;
};

} // namespace AppDriver
