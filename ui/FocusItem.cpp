/*
 * Stores the focus marks QML sets on an item and answers FocusKeeper's questions about them.
 * Setters write to an attached object; the static readers look it up from any item, and one
 * without marks reads as no key and false. Only setting the entry mark calls back into the keeper.
 */
#include "FocusItem.h"

#include "FocusKeeper.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

FocusItem::FocusItem(QObject *parent) : QObject(parent) {}

FocusItem *FocusItem::qmlAttachedProperties(QObject *object)
{
    // Parented to the marked item, which owns it and which setEntry() gets back through parent().
    return new FocusItem(object);
}

void FocusItem::setKey(const QVariant &key)
{
    if (m_key == key)
        return;
    m_key = key;
    emit keyChanged();
}

void FocusItem::setReturnsFocus(bool on)
{
    if (m_returnsFocus == on)
        return;
    m_returnsFocus = on;
    emit returnsFocusChanged();
}

void FocusItem::setEmptyList(bool on)
{
    if (m_emptyList == on)
        return;
    m_emptyList = on;
    emit emptyListChanged();
}

void FocusItem::setEntry(bool on)
{
    if (m_entry == on)
        return;
    m_entry = on;
    emit entryChanged();
    // Marked while its layer is opening: the window's keeper looks again.
    auto *item = qobject_cast<QQuickItem *>(parent());
    if (on && item && item->window())
        FocusKeeper::of(item->window())->entryMarked(item);
}

namespace {
const FocusItem *attached(const QQuickItem *item)
{
    // Passing false keeps a mere lookup from creating an attached object on every item walked.
    return item ? qobject_cast<const FocusItem *>(qmlAttachedPropertiesObject<FocusItem>(item, false)) : nullptr;
}
}

QString FocusItem::keyOf(const QQuickItem *item)
{
    const FocusItem *a = attached(item);
    // A key of 0 is valid and gives "0", so its item still counts as a row.
    if (!a || !a->m_key.isValid() || a->m_key.isNull())
        return {};
    return a->m_key.toString();
}

QQuickItem *FocusItem::rowOf(QQuickItem *item)
{
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        // The nearest keyed ancestor wins, so a row nested in another row answers for its own
        // controls.
        if (!keyOf(p).isEmpty())
            return p;
    }
    return nullptr;
}

bool FocusItem::returnsFocus(const QQuickItem *item)
{
    const FocusItem *a = attached(item);
    return a && a->m_returnsFocus;
}

bool FocusItem::emptyList(const QQuickItem *item)
{
    const FocusItem *a = attached(item);
    return a && a->m_emptyList;
}

bool FocusItem::entry(const QQuickItem *item)
{
    const FocusItem *a = attached(item);
    return a && a->m_entry;
}
