#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The five elements as the service sends them ("木", "火", "土", "金", "水")
// and the names the compatibility profile gives them.
namespace CompatTraits {

// The trait of an element: "木" → "生长型" …; anything else "平衡型".
QString traitOf(const QString &element);
// The element that feeds `element` in the generating cycle; none for a text
// that is not one of the five.
std::optional<QString> complementOf(const QString &element);

// One row of the energy card.
struct EnergyRow
{
    QString label;     // "生长", "热情", "沉稳", "果断", "灵活"
    double fraction;   // of the bar, within 0…1
    QString percent;   // "75%"; truncated, not clamped
    bool operator==(const EnergyRow &) const = default;
};
// The five rows in their fixed order, from the energy object's shares.
QList<EnergyRow> energyRows(const QJsonObject &energy);
// The percentage text of value ÷ total: the integer part followed by "%",
// "0%" when that is no finite number a 64-bit integer holds.
QString percentText(double value, double total);

} // namespace CompatTraits
