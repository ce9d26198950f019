/*
 * Passes a frame through checks that each end in nothing on failure, with the size tested before
 * any parsing is paid for.
 */
#include "ChatFrame.h"

#include <QJsonDocument>
#include <QJsonParseError>

std::optional<QJsonObject> ChatFrame::accept(const QByteArray &bytes)
{
    if (bytes.size() > kMaxBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    QJsonObject object = doc.object();
    if (object.isEmpty())
        return std::nullopt;
    const auto id = object.constFind(QStringLiteral("id"));
    // {"id": 0} and {"id": ""} pass; only a missing or null id is refused.
    if (id == object.constEnd() || id->isNull())
        return std::nullopt;
    return object;
}
