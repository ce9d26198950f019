#include "ReleaseFacts.h"

#include "ReleaseEntry.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr qint64 kMaxBytes = 64 * 1024;
}

ReleaseFacts ReleaseFacts::read(const QString &releaseDir)
{
    ReleaseFacts facts;
    QFile file(releaseDir + QStringLiteral("/vorn-app.json"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes)
        return facts;
    const QJsonObject o = QJsonDocument::fromJson(file.read(kMaxBytes)).object();
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue name = o.value(QLatin1String("versionName"));
    facts.id = id.isString() ? id.toString() : QString();
    facts.versionCode = ReleaseEntry::integral(o.value(QLatin1String("versionCode")));
    facts.versionName = name.isString() ? name.toString() : QString();
    return facts;
}
