#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include <memory>

class AppState;

// QML that reads the given store as its `AppState` singleton and awaits its
// operations. Any warning fails the running test; the store stops being the
// current one with this object.
class StoreQml
{
public:
    explicit StoreQml(AppState *store);
    ~StoreQml();

    // The object the QML text makes, or null (errorString() tells why). url
    // names the text in messages.
    std::unique_ptr<QObject> create(const QByteArray &qml, const QUrl &url);
    QString errorString() const { return m_component.errorString(); }

private:
    QQmlEngine m_engine;
    QQmlComponent m_component;
};
