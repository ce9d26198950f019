/*
 * Derives the day card's texts and lucky colour from an optional theme. The QVariant overloads
 * unpack the value through themeOf() and, apart from luckyName(), delegate to the typed ones, so
 * both kinds of caller get the same fallbacks.
 */
#include "TodayStripText.h"

#include <ColorHex.h>

using namespace Qt::StringLiterals;

namespace {
const QString kDefaultAdvice = u"每天都是新的机会，遇到契合的人记得回应。"_s;
}

std::optional<TodayTheme> TodayStripText::themeOf(const QVariant &today)
{
    // The type must match exactly. Calling value() on an undefined QVariant would return a
    // default-built theme, which could not be told from a loaded one.
    if (today.metaType() == QMetaType::fromType<TodayTheme>())
        return today.value<TodayTheme>();
    return std::nullopt;
}

QString TodayStripText::dateText(const std::optional<TodayTheme> &today)
{
    return today && !today->date.isEmpty() ? today->date : u"今天"_s;
}

QString TodayStripText::advice(const std::optional<TodayTheme> &today)
{
    if (!today)
        return kDefaultAdvice;
    if (!today->title.isEmpty())
        return today->title;
    // Reached only with an empty title, so a theme that has a name and tips shows the name
    // sentence, not a tip.
    if (!today->name.isEmpty())
        return u"今日主题「"_s + today->name + u"」，遇到契合的人记得回应。"_s;
    // Only the first tip counts; a later one never stands in for an empty first.
    if (!today->tips.isEmpty() && !today->tips.first().isEmpty())
        return today->tips.first();
    return kDefaultAdvice;
}

bool TodayStripText::showsLucky(const std::optional<TodayTheme> &today)
{
    return today && !today->luckyName.isEmpty();
}

QColor TodayStripText::luckyColor(const std::optional<TodayTheme> &today)
{
    return parseHex(today ? today->luckyHex : QString());
}

QString TodayStripText::dateText(const QVariant &today)
{
    return dateText(themeOf(today));
}

QString TodayStripText::advice(const QVariant &today)
{
    return advice(themeOf(today));
}

bool TodayStripText::showsLucky(const QVariant &today)
{
    return showsLucky(themeOf(today));
}

QString TodayStripText::luckyName(const QVariant &today)
{
    const auto theme = themeOf(today);
    return theme ? theme->luckyName : QString();
}

QColor TodayStripText::luckyColor(const QVariant &today)
{
    return luckyColor(themeOf(today));
}
