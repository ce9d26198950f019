#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// Chat skin ids to colours and fonts. Unknown ids (a newer skin, an empty
// text) look exactly like the default skin of their kind.
class SkinTokens : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal bubbleRadius READ bubbleRadius CONSTANT)
public:
    using QObject::QObject;

    enum class Bubble { Default, Soft, Star };
    enum class FontKey { Default, Hand };
    enum class Board { Default, Xuan, Night };

    static qreal bubbleRadius() { return 11; }

    static std::optional<Bubble> bubbleFromRaw(const QString &raw);
    static std::optional<FontKey> fontKeyFromRaw(const QString &raw);
    static std::optional<Board> boardFromRaw(const QString &raw);
    static QString raw(Bubble b);
    static QString raw(FontKey f);
    static QString raw(Board b);
    static QList<Bubble> allBubbles();
    static QList<FontKey> allFontKeys();
    static QList<Board> allBoards();

    // The raw ids in their fixed order, for pickers written in QML.
    Q_INVOKABLE static QStringList bubbleIds();
    Q_INVOKABLE static QStringList fontIds();
    Q_INVOKABLE static QStringList boardIds();

    Q_INVOKABLE static QColor bubbleFill(const QString &id, bool mine);
    Q_INVOKABLE static QColor bubbleText(const QString &id, bool mine);
    Q_INVOKABLE static QColor bubbleStroke(const QString &id);
    Q_INVOKABLE static QColor boardBg(const QString &id);
    Q_INVOKABLE static QColor boardText(const QString &id);
    Q_INVOKABLE static QFont messageFont(const QString &id, qreal size);
};
