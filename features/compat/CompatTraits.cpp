/*
 * Holds one table of the five elements and answers each question about them from it: trait,
 * feeding element and energy row. The table's order is also the order of the energy rows, so
 * moving an entry reorders the card.
 */
#include "CompatTraits.h"

#include <JsonRead.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace CompatTraits {

namespace {
struct Element
{
    QString key;
    QString trait;
    QString label;
    QString fedBy;
};

const QList<Element> &elements()
{
    // Built once and never changed, so the pointers find() hands out stay valid after it returns.
    static const QList<Element> list = {
        {u"木"_s, u"生长型"_s, u"生长"_s, u"水"_s}, {u"火"_s, u"热情型"_s, u"热情"_s, u"木"_s},
        {u"土"_s, u"沉稳型"_s, u"沉稳"_s, u"火"_s}, {u"金"_s, u"果断型"_s, u"果断"_s, u"土"_s},
        {u"水"_s, u"灵活型"_s, u"灵活"_s, u"金"_s},
    };
    return list;
}

const Element *find(const QString &key)
{
    for (const Element &e : elements()) {
        if (e.key == key)
            return &e;
    }
    return nullptr;
}
} // namespace

QString traitOf(const QString &element)
{
    const Element *e = find(element);
    return e ? e->trait : u"平衡型"_s;
}

std::optional<QString> complementOf(const QString &element)
{
    const Element *e = find(element);
    if (!e)
        return std::nullopt;
    return e->fedBy;
}

QString percentText(double value, double total)
{
    const double p = value / total * 100.0;
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // Converting a double outside the 64-bit range to qint64 is undefined, so NaN, infinities and
    // oversized values leave first. An ordinary case: 3 of 8 is 37.5 and gives "37%".
    if (!std::isfinite(p) || p >= limit || p < -limit)
        return u"0%"_s;
    return QString::number(qint64(std::trunc(p))) + u"%"_s;
}

QList<EnergyRow> energyRows(const QJsonObject &energy)
{
    QList<double> values;
    double sum = 0;
    for (const Element &e : elements()) {
        values.append(dDouble(energy, e.key, 0));
        sum += values.last();
    }
    // A sum of zero or less would break the division; with 1 in its place, five zero shares give
    // empty bars and "0%".
    const double total = sum > 0 ? sum : 1;
    QList<EnergyRow> rows;
    for (qsizetype i = 0; i < elements().size(); ++i) {
        const double share = values[i] / total;
        // NaN is tested separately because std::clamp would let it through.
        const double fraction = std::isnan(share) ? 0.0 : std::clamp(share, 0.0, 1.0);
        rows.append({elements()[i].label, fraction, percentText(values[i], total)});
    }
    return rows;
}

} // namespace CompatTraits
