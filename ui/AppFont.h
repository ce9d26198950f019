#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The four text styles over the system font, plus the icon and serif faces.
// Sizes are logical pixels and may have a half (10.5, 11.5): QFont pixel sizes
// are whole numbers, so the size is given in points converted at the screen's
// font resolution, which draws it at exactly that many pixels.
class AppFont : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)
public:
    using QObject::QObject;

    static QString family();      // "Noto Sans CJK SC"
    static QString iconFamily();  // "Material Icons"
    // "Songti SC" when installed, else "Noto Serif CJK SC", else empty (any serif).
    static QString serifFamily();

    Q_INVOKABLE static QFont title(qreal size = 20);
    Q_INVOKABLE static QFont medium(qreal size = 14);
    Q_INVOKABLE static QFont body(qreal size = 14);
    Q_INVOKABLE static QFont small(qreal size = 12);
    // The system font at any weight (e.g. the bold "404" of the not-found page).
    Q_INVOKABLE static QFont system(qreal size, int weight = QFont::Normal);
    Q_INVOKABLE static QFont serif(qreal size);
    Q_INVOKABLE static QFont icon(qreal size, int weight = QFont::Normal);
    // The size in logical pixels a font of this kit is drawn at.
    Q_INVOKABLE static qreal pixels(const QFont &font);
};
