/*
 * Compiles path patterns into anchored regular expressions and returns the first added route that
 * fits both path and method, so the order of add() calls decides between overlapping patterns. A
 * match hands back a pointer to the handler inside m_routes, so it must not be kept across a later
 * add().
 */
#include "Router.h"

#include "RequestParts.h"

void Router::add(const QByteArray &method, const QString &pattern, Handler handler,
                 Access access, Body body)
{
    QString rx = QStringLiteral("^");
    QList<bool> isId;
    const QStringList parts = pattern.split(QLatin1Char('/'));
    // "/posts/{id}" becomes ^/posts/(\d{1,19})$; isId gains one entry per capture group, in the
    // same order, which match() relies on.
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            rx += QLatin1Char('/');
        const QString &part = parts[i];
        if (part == QLatin1String("{id}")) {
            rx += QStringLiteral("(\\d{1,19})");
            isId << true;
        } else if (part == QLatin1String("{name}")) {
            rx += QStringLiteral("([A-Za-z0-9_.-]{1,80})");
            isId << false;
        } else {
            rx += QRegularExpression::escape(part);
        }
    }
    rx += QLatin1Char('$');
    m_routes.append({method, QRegularExpression(rx), isId, std::move(handler), access, body});
}

Router::Match Router::match(const QByteArray &method, const QString &path) const
{
    Match result;
    for (const Route &route : m_routes) {
        const auto m = route.pattern.match(path);
        if (!m.hasMatch())
            continue;
        // A number past 64 bits names nothing, as any other unknown path.
        QList<qint64> ids;
        QStringList names;
        bool fits = true;
        // Capture 0 is the whole path, hence i + 1. Ids and names are numbered separately, so the
        // first name is names[0] even after an id.
        for (int i = 0; i < route.isId.size(); ++i) {
            if (!route.isId[i]) {
                names << m.captured(i + 1);
            } else if (const auto id = RequestParts::pathId(m.capturedView(i + 1))) {
                ids << *id;
            } else {
                fits = false;
            }
        }
        if (!fits)
            continue;
        // Set before the method is compared, so a caller can tell a wrong method from an unknown
        // path.
        result.pathKnown = true;
        if (route.method != method)
            continue;
        result.handler = &route.handler;
        result.access = route.access;
        result.body = route.body;
        result.ids = ids;
        result.names = names;
        return result;
    }
    return result;
}
