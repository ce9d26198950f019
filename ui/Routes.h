#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The pages one area opens in another, by name (QML: the singleton `Routes`).
// A page named here is loaded from its address when it is first shown, so the
// module it belongs to costs nothing until then, and the area that opens it
// never names the other area's types. The application fills the table once at
// start; each route has the address of its QML file and the initial
// properties every opening gives it (the opener's own properties win).
//
// A name missing from the table, or an address that is not a QML file, opens
// the kit's "not found" page, whose one button closes the sheet.
class Routes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static Routes &shared();
    static Routes *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Adds or replaces a route. An empty name or an address without a QML
    // file is refused (false) and leaves the table as it was.
    bool add(const QString &name, const QUrl &page, const QVariantMap &properties = {});
    void clear();

    // Whether the table names this route.
    Q_INVOKABLE bool has(const QString &name) const { return m_pages.contains(name); }
    // The page's address; the "not found" page for a name the table lacks.
    Q_INVOKABLE QUrl page(const QString &name) const;
    // The route's own initial properties with `given` laid over them; none
    // for a name the table lacks.
    Q_INVOKABLE QVariantMap properties(const QString &name, const QVariantMap &given = {}) const;
    // Every route's name, sorted.
    QStringList names() const;

    static QUrl notFoundPage();

private:
    Routes() = default;

    struct Entry
    {
        QUrl page;
        QVariantMap properties;
    };
    QHash<QString, Entry> m_pages;
};
