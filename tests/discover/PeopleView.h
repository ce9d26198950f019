#pragma once

// A page of the people area loaded from the build's qml folder into its own
// window, against whatever store is current. Any QML warning fails the test.

#include <AppRoutes.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQuickTest/quicktest.h>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

class PeopleView
{
public:
    PeopleView()
    {
        m_engine.addImportPath(QStringLiteral(VORN_QML_DIR));
        // The profile page opens the compatibility report by route, as in the app.
        AppRoutes::fill();
    }

    // qml: the page's text, e.g. "import Vorn.Discover\nLikesPage {}".
    bool load(const QByteArray &qml)
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_window.resize(1100, 760);
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\n" + qml, QUrl(QStringLiteral("qrc:/people-view.qml")));
        auto *item = qobject_cast<QQuickItem *>(component.beginCreate(m_engine.rootContext()));
        if (!item) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        item->setParentItem(m_window.contentItem());
        component.completeCreate();
        m_root.reset(item);
        m_window.show();
        return QTest::qWaitForWindowExposed(&m_window);
    }

    QQuickItem *root() const { return m_root.get(); }
    QQuickWindow *window() { return &m_window; }

    // The first item with that objectName anywhere in the scene, popups included.
    QQuickItem *item(const QString &name) const { return find(sceneRoot(), name, false); }
    // The visible items with that objectName, in tree order.
    QList<QQuickItem *> visibleItems(const QString &name) const
    {
        QList<QQuickItem *> out;
        collect(sceneRoot(), name, out);
        return out;
    }
    bool showing(const QString &name) const
    {
        QQuickItem *found = find(sceneRoot(), name, true);
        return found != nullptr;
    }

    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QVERIFY(target->isVisible());
        if (auto *inner = target->findChild<QQuickItem *>(QStringLiteral("brandButtonControl")))
            target = inner;
        // A page still laying itself out (slow under load) would take the
        // click at a place its target is about to leave.
        QVERIFY(QQuickTest::qWaitForPolish(&m_window));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, centre.toPoint());
    }
    void click(const QString &name) { click(find(sceneRoot(), name, true)); }

    void drop() { m_root.reset(); }

private:
    QQuickItem *sceneRoot() const
    {
        QQuickItem *root = m_window.contentItem();
        while (root->parentItem())
            root = root->parentItem();
        return root;
    }
    static QQuickItem *find(QQuickItem *from, const QString &name, bool visibleOnly)
    {
        if (from->objectName() == name && (!visibleOnly || from->isVisible()))
            return from;
        for (QQuickItem *child : from->childItems()) {
            if (QQuickItem *found = find(child, name, visibleOnly))
                return found;
        }
        return nullptr;
    }
    static void collect(QQuickItem *from, const QString &name, QList<QQuickItem *> &out)
    {
        if (from->objectName() == name && from->isVisible())
            out.append(from);
        for (QQuickItem *child : from->childItems())
            collect(child, name, out);
    }

    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
};
