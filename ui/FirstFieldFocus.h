#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Gives a sheet's first field the focus when that field shows up only after
// the sheet opened: a page named by route is built once the sheet is open,
// and a page may show its form only after its first load. It moves only a
// focus that still rests on the sheet itself (or nowhere), never one the
// person has moved to a control; once a field has taken it, it is done.
// Each frame of the window is a chance, so whatever made the field appear
// is caught without the page saying so.
//   FirstFieldFocus { scope: layer; active: sheet.opened }
class FirstFieldFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Where the fields are looked for; the focus resting on it (or on an item
    // inside it that is no control) counts as not yet placed.
    Q_PROPERTY(QQuickItem *scope READ scope WRITE setScope NOTIFY scopeChanged)
    // Watches while true (the sheet is open); each change to true starts over.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    using QObject::QObject;

    QQuickItem *scope() const { return m_scope; }
    void setScope(QQuickItem *scope);
    bool active() const { return m_active; }
    void setActive(bool active);

    // Focuses the first field now if the focus is still unplaced; true once
    // a field has it (then the watch ends). Also run on every frame.
    Q_INVOKABLE bool place();
    // True when `focused` is no control the person could have moved to:
    // nothing, an item around `scope`, or a non-control inside it.
    static bool unplaced(const QQuickItem *scope, const QQuickItem *focused);

signals:
    void scopeChanged();
    void activeChanged();

private:
    void watch();

    QPointer<QQuickItem> m_scope;
    bool m_active = false;
    bool m_done = false;
    QMetaObject::Connection m_frames;
};
