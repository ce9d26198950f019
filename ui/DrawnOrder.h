#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Keeps the rows of a scrolling list (a ListView, or any Flickable) in the
// order they are drawn, top to bottom, for the keyboard and for screen
// readers. Both follow the order of the content's child items, which a
// ListView leaves in the order it made its rows: a row inserted at the top
// came last, after the rows below it, and a moved row kept its place. Tab,
// Shift+Tab and the accessibility tree then jumped about the list. This puts
// the children back in the drawn order whenever rows come, go or move:
//   ListView { id: list; DrawnOrder { target: list } }
class DrawnOrder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
public:
    using QObject::QObject;

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);

    // `items` sorted by where they are drawn: top to bottom, then left to
    // right; rows at one place keep their order.
    static QList<QQuickItem *> sorted(QList<QQuickItem *> items);
    // Restacks the children of `parent` into their drawn order; true when
    // any moved.
    static bool restack(QQuickItem *parent);

Q_SIGNALS:
    void targetChanged();

private Q_SLOTS:
    void schedule();

private:
    QQuickItem *content() const;
    void follow();
    void apply();

    QPointer<QQuickItem> m_target;
    QPointer<QQuickItem> m_content;
    bool m_pending = false;
};
