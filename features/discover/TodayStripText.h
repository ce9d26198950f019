#pragma once

#include <TodayTheme.h>

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the day card shows of today's theme. From QML the theme is the
// store's `today`: undefined until it has loaded.
class TodayStripText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The theme's date, or "今天".
    static QString dateText(const std::optional<TodayTheme> &today);
    // The first rule that applies: no theme, title, theme name, first tip, default.
    static QString advice(const std::optional<TodayTheme> &today);
    // The colour dot and its label show only with a colour name.
    static bool showsLucky(const std::optional<TodayTheme> &today);
    // The dot's colour; the brand colour for a code that is not "#RRGGBB".
    static QColor luckyColor(const std::optional<TodayTheme> &today);

    Q_INVOKABLE static QString dateText(const QVariant &today);
    Q_INVOKABLE static QString advice(const QVariant &today);
    Q_INVOKABLE static bool showsLucky(const QVariant &today);
    Q_INVOKABLE static QString luckyName(const QVariant &today);
    Q_INVOKABLE static QColor luckyColor(const QVariant &today);

private:
    static std::optional<TodayTheme> themeOf(const QVariant &today);
};
