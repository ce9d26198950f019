#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class API;
class AppState;

// What the points pages share: the first-load flag, the inline error line and
// the client and store they talk to. A page creates its state, so the state
// lives exactly as long as the page; requests that answer after the page has
// gone are dropped by the subclasses' guards.
class PageState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString err READ err NOTIFY errChanged)
public:
    explicit PageState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString err() const { return m_err; }

signals:
    void loadingChanged();
    void errChanged();

protected:
    void setLoading(bool v);
    void setErr(const QString &v);
    // The current store's client (tests give the store their own), else the app's.
    static API &api();
    // The current store, or null outside the app and the tests.
    static AppState *app();

private:
    bool m_loading = true;
    QString m_err;
};
