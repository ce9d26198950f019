#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The one fixed light palette every screen draws with. QML sees it as `C`.
class Palette : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(C)
    QML_SINGLETON
    Q_PROPERTY(QColor bg READ bg CONSTANT)
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor sub READ sub CONSTANT)
    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor brandSoft READ brandSoft CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor sidebar READ sidebar CONSTANT)
public:
    using QObject::QObject;

    static QColor bg();
    static QColor card();
    static QColor ink();
    static QColor sub();
    static QColor brand();
    static QColor brandSoft();
    static QColor line();
    static QColor sidebar();

    // 0xRRGGBB to an opaque colour; bits 24-31 are ignored.
    Q_INVOKABLE static QColor hex(quint32 rgb);
    // Lenient colour text from the service; anything unreadable gives brand().
    Q_INVOKABLE static QColor parseHex(const QString &text);
    // The same colour at another opacity, for tinted capsules and faded states.
    Q_INVOKABLE static QColor alpha(const QColor &color, qreal opacity);
};
