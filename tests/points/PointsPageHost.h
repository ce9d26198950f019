#pragma once

// Points pages in a window of their own: loads QML text (the kit and the
// points module imported), finds items by objectName anywhere in the scene,
// sheets and alerts included, and clicks and types as a person would.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

struct PointsPageHost
{
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    PointsPageHost()
    {
        engine.addImportPath(QStringLiteral(VORN_QML_DIR));
        window.resize(1000, 760);
    }

    bool load(const QString &body)
    {
        QQmlComponent component(&engine);
        const QString source = QStringLiteral("import QtQuick\nimport Vorn.UI\nimport Vorn.Points\n") + body;
        component.setData(source.toUtf8(), QUrl(QStringLiteral("file:///points-test.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.create());
        if (!item) {
            qWarning() << component.errorString();
            return false;
        }
        item->setParentItem(window.contentItem());
        root.reset(item);
        window.show();
        window.requestActivate();
        return QTest::qWaitForWindowActive(&window);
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
        QQuickItem *top = window.contentItem();
        while (top->parentItem())
            top = top->parentItem();
        collect(top, QString::fromUtf8(name), out);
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

    // Scrolls the nearest scroll view around `target` until it is in view.
    static void reveal(QQuickItem *target)
    {
        for (QQuickItem *p = target->parentItem(); p; p = p->parentItem()) {
            if (!p->inherits("QQuickFlickable"))
                continue;
            auto *content = p->property("contentItem").value<QQuickItem *>();
            const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
            const qreal maxY = qMax<qreal>(0, p->property("contentHeight").toReal() - p->height());
            const qreal y = p->property("contentY").toReal();
            if (top < y || top + target->height() > y + p->height())
                p->setProperty("contentY", qBound<qreal>(0, top - 20, maxY));
            return;
        }
    }
    // A sheet is placed when the window next draws: until then its controls
    // are not where they will be.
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
        drawn();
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
