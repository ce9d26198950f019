#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One dimension of a compatibility report. A locked one is closed to the
// user: the page blurs it under a lock badge.
struct ReportDim
{
    QString id;
    QString name;
    qint64 score = 0;
    QString level;
    QString text;
    bool locked = false;

    ReportDim() = default;
    ReportDim(QString id, QString name, qint64 score, QString level, QString text, bool locked);

    bool operator==(const ReportDim &) const = default;
};

// Everything a report answer sets on the page, with the values a page starts
// from. The service decides how much of the report the user sees; the client
// only reads it.
struct ReportData
{
    bool locked = true;
    bool isMember = false;
    QList<ReportDim> dims;
    qint64 unlockedCount = 2;
    qint64 totalCount = 6;
    QString generatedAt;
    QString targetName;
    QString paywallTitle = defaultPaywallTitle();
    QString paywallDesc = defaultPaywallDesc();

    static QString defaultPaywallTitle();
    static QString defaultPaywallDesc();

    bool operator==(const ReportData &) const = default;
};

// Reads the answer of the report request; any shape gives a report. The
// dimensions come from `preview` while the report is locked and from `report`
// otherwise; the counts always from `preview`.
ReportData readReport(const QJsonObject &json);

// The minute of a time text: "2024-05-01T08:30:00Z" gives "2024-05-01 08:30";
// a shorter text gives its date, or stays as it is.
QString isoMinute(const QString &text);
