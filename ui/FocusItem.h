#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Marks a list row or card as standing for one item (a gift, a person, a
// conversation), so the window's FocusKeeper knows whose a control is: when
// an action takes away the focused control, the focus stays with its item.
//   delegate: CardBox { FocusItem.key: card.modelData.id; ... }
// A control that undoes what opened an editor in its item (an editor's
// "取消") hands the focus back to the control that opened it:
//   GhostButton { title: "取消"; FocusItem.returnsFocus: true }
// The control a layer gives the focus to as it opens, before its first field
// (an alert's default button), also when it is marked only after the opening:
//   KitButton { FocusItem.entry: title === alert.returnButton }
// What a list shows instead of its rows while it has none (its empty note)
// takes the focus of the last row that left:
//   EmptyBox { FocusItem.emptyList: true; ... }
class FocusItem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FocusItem is an attached property")
    QML_ATTACHED(FocusItem)
    // The item's identity; rows of one list have different keys. Unset:
    // the item is no row.
    Q_PROPERTY(QVariant key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(bool returnsFocus READ returnsFocus WRITE setReturnsFocus NOTIFY returnsFocusChanged)
    Q_PROPERTY(bool emptyList READ emptyList WRITE setEmptyList NOTIFY emptyListChanged)
    Q_PROPERTY(bool entry READ entry WRITE setEntry NOTIFY entryChanged)
public:
    explicit FocusItem(QObject *parent = nullptr);

    static FocusItem *qmlAttachedProperties(QObject *object);

    QVariant key() const { return m_key; }
    void setKey(const QVariant &key);
    bool returnsFocus() const { return m_returnsFocus; }
    void setReturnsFocus(bool on);
    bool emptyList() const { return m_emptyList; }
    void setEmptyList(bool on);
    bool entry() const { return m_entry; }
    void setEntry(bool on);

    // The key of `item` as text, "" when it stands for no item.
    static QString keyOf(const QQuickItem *item);
    // The row `item` lies in (itself included), or null.
    static QQuickItem *rowOf(QQuickItem *item);
    static bool returnsFocus(const QQuickItem *item);
    static bool emptyList(const QQuickItem *item);
    static bool entry(const QQuickItem *item);

signals:
    void keyChanged();
    void returnsFocusChanged();
    void emptyListChanged();
    void entryChanged();

private:
    QVariant m_key;
    bool m_returnsFocus = false;
    bool m_emptyList = false;
    bool m_entry = false;
};
