#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The two buttons of the mutual-match dialog.
class MatchDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    // The line under the title, for the peer's name as announced.
    Q_INVOKABLE static QString line(const QString &name);
    // "去打招呼": the announcement is done and the messages tab is shown.
    Q_INVOKABLE void greet();
    // "再逛逛": the announcement is done; the tab stays.
    Q_INVOKABLE void later();
};
