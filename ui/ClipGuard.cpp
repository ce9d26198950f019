#include "ClipGuard.h"

#include <QQuickWindow>

ClipGuard::ClipGuard(QQuickItem *parent) : QQuickItem(parent) {}

bool ClipGuard::isClippedAway(const QQuickItem *item)
{
    if (!item)
        return false;
    QRectF shown = item->mapRectToScene(item->boundingRect());
    bool clipped = false;
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->clip())
            continue;
        clipped = true;
        shown &= p->mapRectToScene(p->clipRect());
        if (shown.width() < 2 || shown.height() < 2)
            return true;
    }
    return clipped && (shown.width() < 2 || shown.height() < 2);
}

void ClipGuard::componentComplete()
{
    QQuickItem::componentComplete();
    watch(window());
    check();
}

void ClipGuard::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange)
        watch(data.window);
}

void ClipGuard::watch(QQuickWindow *window)
{
    disconnect(m_frames);
    // Every frame, once animations and layouts have moved things and before
    // the scene is handed to the renderer: scrolling any ancestor moves the
    // box without telling it.
    if (window)
        m_frames = connect(window, &QQuickWindow::afterAnimating, this, &ClipGuard::check);
}

void ClipGuard::check()
{
    if (!isComponentComplete())
        return;
    const bool away = isVisible() && isClippedAway(this);
    if (away == m_clippedAway)
        return;
    m_clippedAway = away;
    // Transparent, not hidden: a hidden item would lose the keyboard focus.
    setOpacity(away ? 0 : 1);
    emit clippedAwayChanged();
}
