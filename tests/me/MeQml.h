#pragma once

// A page of the me area in a window of its own, over the store of a
// StoreFixture: loads QML text, finds items by objectName anywhere in the
// scene (sheets and alerts included) and clicks them as a person would.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

struct MeQml
{
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    MeQml()
    {
        engine.addImportPath(QStringLiteral(VORN_QML_DIR));
        window.resize(1100, 760);
    }

    // `body` is the QML of the root item; Vorn.Me and the kit are imported.
    bool load(const QString &body)
    {
        QQmlComponent component(&engine);
        const QString source = QStringLiteral("import QtQuick\nimport Vorn.Core\nimport Vorn.UI\nimport Vorn.Me\n") + body;
        component.setData(source.toUtf8(), QUrl(QStringLiteral("file:///me-test.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.beginCreate(engine.rootContext()));
        if (!item) {
            qWarning() << component.errorString();
            return false;
        }
        item->setParentItem(window.contentItem());
        component.completeCreate();
        root.reset(item);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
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

    QString text(const char *name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<%1 missing>").arg(QLatin1String(name));
    }

    // Scrolls the nearest scroll view around `target` until it is in the window.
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

    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QVERIFY(target->isVisible());
        reveal(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    }

    void click(const char *name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target, name);
        click(target);
    }
};
