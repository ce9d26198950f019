/*
 * Defines the post scene value handed to QML.
 */
#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A post scene; identified by its key.
struct SceneItem
{
    Q_GADGET
    QML_VALUE_TYPE(sceneItem)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString name MEMBER name)
public:
    QString key;
    QString name;

    // Compares the name too: two items with the same key but different names are unequal, and the
    // hash follows suit.
    bool operator==(const SceneItem &) const = default;
};

size_t qHash(const SceneItem &s, size_t seed = 0);

SceneItem toScene(const QJsonObject &object);

Q_DECLARE_METATYPE(SceneItem)
