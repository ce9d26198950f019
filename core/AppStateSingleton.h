#pragma once

#include "AppState.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// Registers the store as QML's singleton `AppState`. A wrapper, because QML
// would otherwise build its own store with the default constructor instead of
// handing out the process's current one.
struct AppStateSingleton
{
    Q_GADGET
    QML_FOREIGN(AppState)
    QML_NAMED_ELEMENT(AppState)
    QML_SINGLETON
public:
    static AppState *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine)
    {
        return AppState::create(qmlEngine, jsEngine);
    }
};
