#pragma once

#include <PageState.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <utility>

class AppState;

// "匹配偏好": the two age fields as typed, the same-city switch, and the save.
// The fields take any text; the save reads them by the integer rule, with 22
// and 38 for anything else, and sends the smaller age first.
class PrefsState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString ageMin MEMBER m_ageMin NOTIFY changed)
    Q_PROPERTY(QString ageMax MEMBER m_ageMax NOTIFY changed)
    Q_PROPERTY(bool cityPriority MEMBER m_cityPriority NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
public:
    explicit PrefsState(QObject *parent = nullptr);

    QString ageMin() const { return m_ageMin; }
    QString ageMax() const { return m_ageMax; }
    bool cityPriority() const { return m_cityPriority; }
    bool saving() const { return m_saving; }
    bool loaded() const { return m_loaded; }

    // An optional sign and ASCII digits only, nothing around them, within the
    // signed 64-bit range; any other text gives `fallback`.
    static qint64 readAge(const QString &text, qint64 fallback);
    // The ages to send, smaller first.
    static std::pair<qint64, qint64> ages(const QString &minText, const QString &maxText);

    // The view task: the store's preferences, copied once (after loading the
    // user when there is none).
    Q_INVOKABLE void appear();
    QCoro::Task<> prefill();
    // "保存": closes the page when the store took it; a failure keeps the
    // page open with what was typed.
    Q_INVOKABLE void save();
    QCoro::Task<> saveNow();

Q_SIGNALS:
    void changed();
    void dismissRequested();

private:
    QPointer<AppState> m_store;
    QString m_ageMin = QStringLiteral("22");
    QString m_ageMax = QStringLiteral("38");
    bool m_cityPriority = true;
    bool m_saving = false;
    bool m_loaded = false;
};
