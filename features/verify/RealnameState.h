#pragma once

#include "ReviewState.h"

// The real-name page: the review of the name and identity-card number, the
// form, and its submission. The number typed here lives only in this object
// for as long as the page is open: it is never logged, saved or cached.
class RealnameState : public ReviewState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled NOTIFY reviewChanged)
    Q_PROPERTY(QString realName READ realName NOTIFY reviewChanged)
    Q_PROPERTY(QString idMask READ idMask NOTIFY reviewChanged)
    Q_PROPERTY(QString verifiedAt READ verifiedAt NOTIFY reviewChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString idNo READ idNo WRITE setIdNo NOTIFY formChanged)
    Q_PROPERTY(bool agree READ agree WRITE setAgree NOTIFY formChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY formChanged)
    // Derived texts of the status card and the form.
    Q_PROPERTY(bool pillBrand READ pillBrand NOTIFY reviewChanged)
    Q_PROPERTY(bool detailIsFacts READ detailIsFacts NOTIFY reviewChanged)
    Q_PROPERTY(QStringList detailFacts READ detailFacts NOTIFY reviewChanged)
    Q_PROPERTY(QString detailText READ detailText NOTIFY reviewChanged)
    Q_PROPERTY(bool detailBrand READ detailBrand NOTIFY reviewChanged)
    Q_PROPERTY(bool canSubmit READ canSubmit NOTIFY formChanged)
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY formChanged)

public:
    explicit RealnameState(QObject *parent = nullptr);

    bool enabled() const { return m_enabled; }
    QString realName() const { return m_realName; }
    QString idMask() const { return m_idMask; }
    QString verifiedAt() const { return m_verifiedAt; }
    QString name() const { return m_name; }
    QString idNo() const { return m_idNo; }
    bool agree() const { return m_agree; }
    bool sending() const { return m_sending; }
    void setName(const QString &v);
    void setIdNo(const QString &v);
    void setAgree(bool v);

    bool pillBrand() const;
    bool detailIsFacts() const;
    QStringList detailFacts() const;
    QString detailText() const;
    bool detailBrand() const;
    bool canSubmit() const;
    QString submitTitle() const;

    // Trims both fields, upper-cases the number and sends them with the consent.
    QCoro::Task<> submit();
    Q_INVOKABLE QCoro::QmlTask submitQml();

signals:
    void formChanged();

protected:
    QString metaPath() const override { return QStringLiteral("/api/realname/meta"); }
    void applyOwn(const QJsonObject &meta) override;

private:
    bool m_enabled = true;
    QString m_realName;
    QString m_idMask;
    QString m_verifiedAt;
    QString m_name;
    QString m_idNo;
    bool m_agree = false;
    bool m_sending = false;
};
