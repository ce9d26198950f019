#pragma once

#include "KeyedListModel.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A page's rows, each a map of what one row shows or a record (a gadget), as
// a list model whose rows follow their items (see KeyedListModel). An item
// is keyed by one of its fields or properties ("id" unless told). A delegate
// reads its row as `modelData`, as it would from a plain list:
//   Repeater { model: st.rowModel; delegate: CardBox { required property var modelData } }
class KeyedRows : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A page's state owns its rows.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit KeyedRows(QObject *parent = nullptr, const QString &keyField = QStringLiteral("id"));

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    QVariantList rows() const;
    void setRows(const QVariantList &rows);
    // The key of a row: its field or property `field`, as text.
    static QString keyOf(const QVariant &row, const QString &field);

Q_SIGNALS:
    void countChanged();

private:
    QString m_keyField;
    QList<QVariant> m_rows;
};
