#pragma once

#include <PageState.h>

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// "注销账号": the reason, the typed confirmation, the last question and the
// deletion itself, which ends in signing out.
class DeactivateState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool ask MEMBER m_ask NOTIFY askChanged)
    Q_PROPERTY(QString reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText WRITE setConfirmText NOTIFY changed)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY changed)
    Q_PROPERTY(int reasonLimit READ reasonLimit CONSTANT)

public:
    explicit DeactivateState(QObject *parent = nullptr);

    static constexpr int kReasonLimit = 200;
    static const QString kPhrase;

    bool ask() const { return m_ask; }
    QString reason() const { return m_reason; }
    // Keeps the first 200 user-perceived characters.
    void setReason(const QString &v);
    QString confirmText() const { return m_confirmText; }
    void setConfirmText(const QString &v);
    QString buttonTitle() const;
    int reasonLimit() const { return kReasonLimit; }

    // "永久注销": opens the last question when the phrase was typed.
    Q_INVOKABLE void requestDeletion();
    // "确定注销": sends the deletion; on success the page is dismissed and the
    // store signs out, even when the page has closed meanwhile.
    QCoro::Task<> submit();
    Q_INVOKABLE QCoro::QmlTask submitQml();

signals:
    void changed();
    void askChanged();
    void dismissRequested();

private:
    bool m_ask = false;
    QString m_reason;
    QString m_confirmText;
};
