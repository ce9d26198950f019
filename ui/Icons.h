#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Symbol names used by the screens ("heart.fill", "chevron.right", ...) to
// ligatures of the "Material Icons" font. Draw the ligature text in
// AppFont.icon(size); an unknown name gives a neutral dot, never an empty box.
class Icons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
public:
    using QObject::QObject;

    static QString family();
    static QString fallback();
    Q_INVOKABLE static QString glyph(const QString &symbolName);
    Q_INVOKABLE static bool knows(const QString &symbolName);
    static QStringList symbolNames();
};
