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
        if (eq > 0 && item.left(eq).trimmed() == kSessionCookie)
            return item.mid(eq + 1).trimmed();
    }
    return {};
}

int chatConversation(const QString &path)
{
    static const QRegularExpression pathRx(QStringLiteral("^/ws/chat/(\\d{1,9})$"));
    const QRegularExpressionMatch m = pathRx.match(path);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}
