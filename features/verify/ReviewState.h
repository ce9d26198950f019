#pragma once

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QJsonObject>
#include <PageState.h>

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class API;

// What both verification pages share: the review the service reports (its
// status, the status text of the pill, the last rejection's reason and the
// rules), the first-load flag and the error line. Each page adds its own
// members and actions; the service decides everything, the page shows it.
class ReviewState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a page state derives from it")
    Q_PROPERTY(QString status READ status NOTIFY reviewChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY reviewChanged)
    Q_PROPERTY(QString rejectNote READ rejectNote NOTIFY reviewChanged)
    Q_PROPERTY(QStringList rules READ rules NOTIFY reviewChanged)
    // Neither under review nor passed: a new submission may be made.
    Q_PROPERTY(bool open READ open NOTIFY reviewChanged)

public:
    explicit ReviewState(QObject *parent = nullptr);

    QString status() const { return m_status; }
    QString statusText() const { return m_statusText; }
    QString rejectNote() const { return m_rejectNote; }
    QStringList rules() const { return m_rules; }
    bool open() const;

    // The rules card's lines: an all-string array as it is; otherwise the
    // object elements' `text` (else `title`), empty ones dropped.
    static QStringList readRules(const QJsonObject &meta);

    // GETs the page's meta object and applies it. The loading flag only ever
    // goes from true to false, so a later load shows no spinner.
    QCoro::Task<> load();
    Q_INVOKABLE QCoro::QmlTask loadQml();

    // Writes the common members and the page's own ones in one go.
    void applyMeta(const QJsonObject &meta);

signals:
    void reviewChanged();

protected:
    virtual QString metaPath() const = 0;
    // The page's own members, written after the common ones.
    virtual void applyOwn(const QJsonObject &meta) = 0;

    // The client of the current store, or null when there is none.
    static API *client();

private:
    QString m_status = QStringLiteral("none");
    QString m_statusText = QStringLiteral("未认证");
    QString m_rejectNote;
    QStringList m_rules;
};
