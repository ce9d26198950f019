/*
 * Reads a release folder's JSON into its id, version code and version name. A failure is no error
 * here: it shows as an empty id and a zero code.
 */
#include "ReleaseFacts.h"

#include "ReleaseEntry.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

ReleaseFacts ReleaseFacts::read(const QString &releaseDir)
{
    QFile file(releaseDir + QStringLiteral("/vorn-app.json"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes)
        return {};
    return parse(file.read(kMaxBytes));
}

ReleaseFacts ReleaseFacts::parse(const QByteArray &json)
{
    ReleaseFacts facts;
    if (json.size() > kMaxBytes)
        return facts;
    // Bytes that do not parse as a JSON object give an empty object, so the fields below take
    // their defaults.
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue name = o.value(QLatin1String("versionName"));
    facts.id = id.isString() ? id.toString() : QString();
    facts.versionCode = ReleaseEntry::integral(o.value(QLatin1String("versionCode")));
    facts.versionName = name.isString() ? name.toString() : QString();
    return facts;
}
