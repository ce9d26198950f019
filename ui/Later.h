#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// Calls a method of an object on the next turn of the event loop, never while
// the caller is still inside a layout pass or a change handler:
//   onHeightChanged: Later.call(list, "keepInBounds")
// The same method of the same object asked for again before that turn runs
// once. An object gone by then is skipped.
class Later : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // `method` names a method taking no arguments (a QML function or a slot).
    Q_INVOKABLE void call(QObject *target, const QString &method);

private:
    struct Pending
    {
        QPointer<QObject> target;
        QByteArray method;
    };
    void run();

    QList<Pending> m_pending;
};
