/*
 * Reads the session token and numeric ids out of raw request text, answering unusable input with
 * an empty or zero result instead of an error.
 */
#include "RequestParts.h"

#include <QList>
#include <QRegularExpression>

namespace RequestParts {

QByteArray sessionToken(const QByteArray &cookieHeader)
{
    const QList<QByteArray> pieces = cookieHeader.split(';');
    for (const QByteArray &piece : pieces) {
        const QByteArray item = piece.trimmed();
        const qsizetype eq = item.indexOf('=');
        // Only the first '=' separates name from value, so a token may contain more of them.
        if (eq > 0 && item.left(eq).trimmed() == kSessionCookie)
            return item.mid(eq + 1).trimmed();
    }
    return {};
}

std::optional<qint64> pathId(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 19)
        return std::nullopt;
    // toLongLong() would also take a sign or surrounding spaces, so every character is checked
    // first.
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Nineteen digits can still be too large: 9999999999999999999 fails here.
    const qint64 id = digits.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

qint64 chatConversation(const QString &path)
{
    static const QRegularExpression pathRx(QStringLiteral("^/ws/chat/(\\d{1,19})$"));
    const QRegularExpressionMatch m = pathRx.match(path);
    if (!m.hasMatch())
        return 0;
    return pathId(m.capturedView(1)).value_or(0);
}

}
