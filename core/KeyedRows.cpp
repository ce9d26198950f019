/*
 * Serves a list of variants to views under the single role modelData. setRows hands the new list
 * to the inherited mergeRows, which matches rows by the text from keyOf, edits m_rows step by step
 * and announces each step.
 */
#include "KeyedRows.h"

#include <QMetaProperty>

KeyedRows::KeyedRows(QObject *parent, const QString &keyField)
    : KeyedListModel(parent)
    , m_keyField(keyField)
{
}

int KeyedRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || role != Qt::UserRole)
        return {};
    return m_rows[index.row()];
}

QHash<int, QByteArray> KeyedRows::roleNames() const
{
    return {{Qt::UserRole, "modelData"}};
}

QVariantList KeyedRows::rows() const
{
    return m_rows;
}

QString KeyedRows::keyOf(const QVariant &row, const QString &field)
{
    if (row.metaType() == QMetaType::fromType<QVariantMap>())
        return row.toMap().value(field).toString();
    // readOnGadget needs the address of the gadget itself, so variants holding a QObject pointer
    // are left out.
    if (const QMetaObject *meta = row.metaType().metaObject(); meta && !(row.metaType().flags() & QMetaType::PointerToQObject)) {
        const int at = meta->indexOfProperty(field.toUtf8().constData());
        if (at >= 0)
            return meta->property(at).readOnGadget(row.constData()).toString();
    }
    // Rows without a key share the empty one and are matched by their occurrence.
    return {};
}

void KeyedRows::setRows(const QVariantList &rows)
{
    const QString field = m_keyField;
    if (mergeRows(m_rows, rows, [&field](const QVariant &row) { return keyOf(row, field); }))
        Q_EMIT countChanged();
}
