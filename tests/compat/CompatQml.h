#pragma once

// A compatibility page in a window of its own, over the current store: loads
// QML text, finds items by objectName anywhere in the scene (sheets stacked
// over the page included) and clicks them as a person would. Any QML warning
// fails the test.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

struct CompatQml
{
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    CompatQml()
    {
        engine.addImportPath(QStringLiteral(VORN_QML_DIR));
        window.resize(1100, 760);
    }

    ~CompatQml()
    {
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // `body` is the QML of the root item; the kit and the compatibility module are imported.
    bool load(const QString &body)
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QQmlComponent component(&engine);
        const QString source =
            QStringLiteral("import QtQuick\nimport Vorn.Core\nimport Vorn.UI\nimport Vorn.Compat\n") + body;
        component.setData(source.toUtf8(), QUrl(QStringLiteral("file:///compat-test.qml")));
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

    // The first visible item of that name under `from`, in tree order.
    static QQuickItem *find(QQuickItem *from, const QString &name)
    {
        if (!from || !from->isVisible())
            return nullptr;
        if (from->objectName() == name)
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }

    static void collect(QQuickItem *from, const QString &name, QList<QQuickItem *> &out)
    {
        if (!from->isVisible())
            return;
        if (from->objectName() == name)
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

    QQuickItem *item(const char *name) const { return find(sceneRoot(), QString::fromUtf8(name)); }

    QString text(const char *name) const
    {
        QQuickItem *found = item(name);
        return found ? found->property("text").toString() : QStringLiteral("<%1 missing>").arg(QLatin1String(name));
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

    // Clicks where the user sees the target: scrolled into view, after a drawn
    // frame, so what arrived last has been laid out.
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QVERIFY(target->isVisible());
        reveal(target);
        QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
        window.update();
        QVERIFY(drawn.wait(5000));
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
};
