#pragma once

// A page of one area in a window of its own: loads QML text with the area's
// modules imported, finds items by objectName anywhere in the scene (sheets
// and alerts stacked over the page included) and clicks and types as a person
// would. Each area's tests name their imports in a small host of their own.
// A test that uses it links vorn_routes (vorn_test_common brings it), since
// the host fills the app's route table.

#include <AppRoutes.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Scrolls every scroll view around `target` (a page's own, then the sheet's
// around the page) until it is inside them, so a click on a control below
// the fold lands where the user would click.
inline void revealInScrollViews(QQuickItem *target)
{
    for (QQuickItem *p = target->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        auto *content = p->property("contentItem").value<QQuickItem *>();
        const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
        // A list's content starts at its origin (a header lies above row 0)
        // and its margins extend the range.
        const qreal minY = p->property("originY").toReal() - p->property("topMargin").toReal();
        const qreal maxY = qMax<qreal>(minY, minY + p->property("topMargin").toReal() + p->property("contentHeight").toReal()
                                                 + p->property("bottomMargin").toReal() - p->height());
        const qreal y = p->property("contentY").toReal();
        if (top < y || top + target->height() > y + p->height())
            p->setProperty("contentY", qBound<qreal>(minY, top - 20, maxY));
    }
}

struct QmlPageHost
{
    struct Options
    {
        // The modules besides QtQuick, one per line of the loaded text.
        QStringList imports;
        QSize size{1100, 760};
        // Any QML warning while loading or afterwards fails the test.
        bool failOnWarning = false;
        // Wait for a drawn frame before each click: a sheet is placed when the
        // window next draws, and until then its controls are not where they
        // will be. Off for tests that press twice on purpose.
        bool drawBeforeClick = false;
    };

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    Options options;

    explicit QmlPageHost(Options o) : options(std::move(o))
    {
        engine.addImportPath(QStringLiteral(VORN_QML_DIR));
        window.resize(options.size);
        // A page opens other areas' pages by route, as in the app.
        AppRoutes::fill();
    }

    ~QmlPageHost()
    {
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // `body` is the QML of the root item; `pragmas` go above the imports.
    bool load(const QString &body, const QString &pragmas = {})
    {
        if (options.failOnWarning)
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QString source = pragmas + QStringLiteral("import QtQuick\n");
        for (const QString &module : options.imports)
            source += QStringLiteral("import ") + module + u'\n';
        QQmlComponent component(&engine);
        component.setData((source + body).toUtf8(), QUrl(QStringLiteral("file:///page-test.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.beginCreate(engine.rootContext()));
        if (!item) {
            qWarning() << component.errorString();
            return false;
        }
        item->setParentItem(window.contentItem());
        component.completeCreate();
        root.reset(item);
        window.show();
        window.requestActivate();
        return QTest::qWaitForWindowActive(&window);
    }

    QQuickItem *sceneRoot() const
    {
        QQuickItem *top = window.contentItem();
        while (top->parentItem())
            top = top->parentItem();
        return top;
    }

    static void collect(QQuickItem *from, const QString &name, QList<QQuickItem *> &out)
    {
        if (from->objectName() == name && from->isVisible())
            out.append(from);
        for (QQuickItem *child : from->childItems())
            collect(child, name, out);
    }

    // Every visible item of that name, in tree order.
    QList<QQuickItem *> all(const char *name) const
    {
        QList<QQuickItem *> out;
        collect(sceneRoot(), QString::fromUtf8(name), out);
        return out;
    }
    QQuickItem *item(const char *name) const
    {
        const auto found = all(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    bool showing(const char *name) const { return item(name) != nullptr; }
    QString text(const char *name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<%1 missing>").arg(QLatin1String(name));
    }
    QStringList texts(const char *name) const
    {
        QStringList out;
        for (QQuickItem *i : all(name))
            out.append(i->property("text").toString());
        return out;
    }
    // A visible item of that name inside `scope` (pages stacked as sheets share names).
    static QQuickItem *in(QQuickItem *scope, const char *name)
    {
        QList<QQuickItem *> out;
        if (scope)
            collect(scope, QString::fromUtf8(name), out);
        return out.isEmpty() ? nullptr : out.first();
    }
    // A page's own object, e.g. its state, by objectName.
    template<typename T = QObject>
    T *object(const char *name) const
    {
        return root->findChild<T *>(QString::fromUtf8(name));
    }

    static void reveal(QQuickItem *target) { revealInScrollViews(target); }

    void drawn()
    {
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        window.update();
        QTRY_VERIFY(frames.count() > 0);
    }

    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QVERIFY(target->isVisible());
        reveal(target);
        if (options.drawBeforeClick)
            drawn();
        // BrandButton keeps its real button inside.
        if (auto *inner = target->findChild<QQuickItem *>(QStringLiteral("brandButtonControl")))
            target = inner;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }
    void click(const char *name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, name);
        click(target);
    }
    void key(Qt::Key k) { QTest::keyClick(&window, k); }
};
