#include "MeState.h"

MeState::MeState(QObject *parent)
    : QObject(parent)
{
}

void MeState::setSheet(std::optional<MeSheetKind::Value> route)
{
    if (route == m_sheet)
        return;
    m_sheet = route;
    emit sheetChanged();
}

QString MeState::sheetName() const
{
    return m_sheet ? MeSheetKind::rawValue(*m_sheet) : QString();
}

void MeState::setSheetName(const QString &route)
{
    setSheet(MeSheetKind::fromRawValue(route));
}
