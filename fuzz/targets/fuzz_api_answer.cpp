// One HTTP answer as the service (or anything posing as it) sends it: status,
// Set-Cookie and Location headers, and body, through the client's answer rules.
// Input: one byte of flags, two of status, then "<header>\n\n<body>"; the
// header part serves as both the Set-Cookie lines and the Location.
#include "AnswerRules.h"

#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const bool load = data[0] & 1;
    const int status = (int(data[1]) << 8 | data[2]) % 1000;
    const QByteArray rest(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    const qsizetype split = rest.indexOf("\n\n");
    const QByteArray header = split < 0 ? rest : rest.left(split);
    const QByteArray body = split < 0 ? QByteArray() : rest.mid(split + 2);

    const auto kind = load ? AnswerRules::Kind::Load : AnswerRules::Kind::Write;
    const AnswerRules::Outcome outcome = AnswerRules::read(kind, status, body);
    const bool success = status >= 200 && status <= 299;
    // A failure always has a text; a success never does, and a load's success is an object.
    if (outcome.ok() != (success && (outcome.value.isObject() || outcome.value.isArray())))
        std::abort();
    if (!success && outcome.ok())
        std::abort();
    if (outcome.ok() && load && !outcome.value.isObject())
        std::abort();
    if (!success && outcome.error != AnswerRules::failureText(status, body))
        std::abort();

    const QUrl origin(QStringLiteral("http://127.0.0.1:8787/api/thing"));
    const QList<QNetworkCookie> cookies = AnswerRules::cookiesFrom(header, origin);
    for (const QNetworkCookie &c : cookies) {
        if (c.domain().isEmpty())
            std::abort();
    }
    if (const auto target = AnswerRules::hopTarget(origin, header)) {
        if (!target->isValid() || target->host().isEmpty())
            std::abort();
    }
    (void)AnswerRules::isFollowedHop(status, header);
    const qint64 length = body.size() * 1024 * 1024;
    if (AnswerRules::tooBig(length) != (length > AnswerRules::kMaxAnswerBytes))
        std::abort();
    (void)AnswerRules::endsSession(status, QString::fromUtf8(header));
    return 0;
}
