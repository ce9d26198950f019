#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtTest>

// The ways a first load fails, which no page may show as an empty list: an
// answer that does not parse, one whose every row is unreadable, and a
// refusal with the service's own reason.
struct FailedLoad
{
    const char *name;
    int status;
    QByteArray body;
    QString error; // what the page says
};

// `noRowReadable` is the page's own answer whose every row names nothing the
// client may act on; without it that case is left out.
inline QList<FailedLoad> failedLoads(const QByteArray &noRowReadable = {})
{
    QList<FailedLoad> out{{"unreadable", 200, QByteArrayLiteral("<html>"), QStringLiteral("响应异常")}};
    if (!noRowReadable.isEmpty())
        out.append({"no row readable", 200, noRowReadable, QStringLiteral("响应异常")});
    out.append({"refused", 500, QByteArrayLiteral(R"({"detail":"服务繁忙"})"), QStringLiteral("服务繁忙")});
    return out;
}

// The three columns (status, body, error) with a row for each way.
inline void addFailedLoadRows(const QByteArray &noRowReadable = {})
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    for (const FailedLoad &f : failedLoads(noRowReadable))
        QTest::newRow(f.name) << f.status << f.body << f.error;
}
