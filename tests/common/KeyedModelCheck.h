#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QStringList>

#include <functional>

// Follows a list model through one change as a view does: a copy of the
// rows' keys kept only through the model's signals, and a persistent index
// per row (what a delegate and the focus it holds hang on). Afterwards every
// persistent index still valid must point at the row of its own item, and
// no announced change may have shown a row standing for another item.
class KeyedModelCheck : public QObject
{
public:
    KeyedModelCheck(QAbstractItemModel *model, std::function<QString(int)> keyAt)
        : m_model(model)
        , m_keyAt(std::move(keyAt))
    {
        for (int i = 0; i < model->rowCount(); ++i) {
            shadow.append(m_keyAt(i));
            m_held.append({QPersistentModelIndex(model->index(i, 0)), shadow.last()});
        }
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            for (int i = first; i <= last; ++i)
                shadow.insert(i, m_keyAt(i));
            inserted += last - first + 1;
        });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
            shadow.remove(first, last - first + 1);
            removed += last - first + 1;
        });
        connect(model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int first, int last, const QModelIndex &, int dest) {
                    const QStringList block = shadow.mid(first, last - first + 1);
                    shadow.remove(first, block.size());
                    const int at = dest > first ? dest - int(block.size()) : dest;
                    for (int i = 0; i < block.size(); ++i)
                        shadow.insert(at + i, block[i]);
                    moved += int(block.size());
                });
        connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
            for (int i = from.row(); i <= to.row(); ++i) {
                if (shadow.value(i) != m_keyAt(i))
                    errors.append(QStringLiteral("row %1 was %2, now stands for %3").arg(i).arg(shadow.value(i), m_keyAt(i)));
            }
            changed += to.row() - from.row() + 1;
        });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { errors.append(QStringLiteral("reset")); });
    }

    // The keys now; every held row that is still valid shows its own item,
    // and as many stay valid as items stayed.
    QStringList keysNow() const
    {
        QStringList out;
        for (int i = 0; i < m_model->rowCount(); ++i)
            out.append(m_keyAt(i));
        return out;
    }
    QStringList heldErrors() const
    {
        QStringList out;
        QStringList left = keysNow();
        int valid = 0;
        for (const auto &[index, key] : m_held) {
            if (!index.isValid())
                continue;
            ++valid;
            if (m_keyAt(index.row()) != key)
                out.append(QStringList{key, QStringLiteral("->"), m_keyAt(index.row())}.join(u' '));
        }
        int kept = 0;
        for (const auto &[index, key] : m_held) {
            const qsizetype at = left.indexOf(key);
            if (at >= 0) {
                ++kept;
                left.removeAt(at);
            }
        }
        if (valid != kept)
            out.append(QStringLiteral("%1 rows still held, %2 items stayed").arg(valid).arg(kept));
        return out;
    }

    QStringList shadow;
    QStringList errors;
    int inserted = 0;
    int removed = 0;
    int moved = 0;
    int changed = 0;

private:
    QAbstractItemModel *m_model;
    std::function<QString(int)> m_keyAt;
    QList<std::pair<QPersistentModelIndex, QString>> m_held;
};
