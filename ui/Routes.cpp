/*
 * One process-wide hash serves C++ and QML alike: add() and clear() change it, and lookups of a
 * missing name yield a fallback page or an empty map instead of an error.
 */
#include "Routes.h"

#include <QJSEngine>

using namespace Qt::StringLiterals;

Routes &Routes::shared()
{
    // Lives as long as the process, like the engines that read it.
    static Routes *instance = new Routes;
    return *instance;
}

Routes *Routes::create(QQmlEngine *, QJSEngine *)
{
    Routes *routes = &shared();
    // An engine otherwise owns what a singleton factory returns and would delete the instance that
    // shared() still hands out.
    QJSEngine::setObjectOwnership(routes, QJSEngine::CppOwnership);
    return routes;
}

bool Routes::add(const QString &name, const QUrl &page, const QVariantMap &properties)
{
    // The suffix test sees only the path and is case-sensitive: a.qml?x=1 passes, a.QML does not.
    if (name.isEmpty() || !page.isValid() || !page.path().endsWith(u".qml"_s))
        return false;
    m_pages.insert(name, Entry{page, properties});
    return true;
}

void Routes::clear()
{
    m_pages.clear();
}

QUrl Routes::page(const QString &name) const
{
    const auto found = m_pages.constFind(name);
    return found == m_pages.cend() ? notFoundPage() : found->page;
}

QVariantMap Routes::properties(const QString &name, const QVariantMap &given) const
{
    const auto found = m_pages.constFind(name);
    if (found == m_pages.cend())
        return {};
    // Merging into a copy leaves the stored route untouched.
    QVariantMap merged = found->properties;
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

QStringList Routes::names() const
{
    QStringList out = m_pages.keys();
    out.sort();
    return out;
}

QUrl Routes::notFoundPage()
{
    return QUrl(u"qrc:/Vorn/UI/NotFoundView.qml"_s);
}
