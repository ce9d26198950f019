#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <PageState.h>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The own compatibility profile ("契合档案"): what the service derived from
// the user's birth data and the people it suggests, plus every text the page
// draws. Created by the page, so it lives exactly as long as the page; an
// answer that arrives after the page has gone is dropped.
class CompatProfileState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY profileChanged)
    // The profile cards, or else the card that asks for birth data.
    Q_PROPERTY(bool showProfile READ showProfile NOTIFY profileChanged)
    Q_PROPERTY(QString dominantLine READ dominantLine NOTIFY profileChanged)
    Q_PROPERTY(QString complementLine READ complementLine NOTIFY profileChanged)
    Q_PROPERTY(QString completenessLine READ completenessLine NOTIFY profileChanged)
    Q_PROPERTY(bool showEnergy READ showEnergy NOTIFY profileChanged)
    // [{label, fraction, percent}] in the fixed order of the five traits.
    Q_PROPERTY(QVariantList energyRows READ energyRowsQml NOTIFY profileChanged)
    // [{avatar, nickname, scoreText, meta: [age, city, trait], closing, good}]
    Q_PROPERTY(QVariantList matches READ matchRows NOTIFY matchesChanged)
public:
    explicit CompatProfileState(QObject *parent = nullptr);

    bool hasProfile() const { return m_hasProfile; }
    QJsonObject detail() const { return m_detail; }
    QJsonObject energy() const { return m_energy; }
    QList<QJsonObject> matches() const { return m_matches; }

    bool showProfile() const { return m_hasProfile && !m_detail.isEmpty(); }
    QString dominantLine() const;
    QString complementLine() const;
    QString completenessLine() const;
    bool showEnergy() const { return !m_energy.isEmpty(); }
    QVariantList energyRowsQml() const;
    QVariantList matchRows() const;

    // The texts of one match card, from its object as the service sent it.
    static QVariantMap matchRow(const QJsonObject &match);

    // The profile, then the matches when there is a profile. A failure keeps
    // what the page showed before and ends in `err`.
    QCoro::Task<> load();
    Q_INVOKABLE void loadProfile() { load(); }

Q_SIGNALS:
    void profileChanged();
    void matchesChanged();

private:
    bool m_hasProfile = false;
    QJsonObject m_detail;
    QJsonObject m_energy;
    QList<QJsonObject> m_matches;
};
