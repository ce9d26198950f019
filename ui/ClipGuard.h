#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A box whose content is not drawn while it lies wholly outside what its
// clipping ancestors leave in sight (a field scrolled out of its sheet).
// Qt Quick's software renderer, which machines without a GPU use, loses the
// clip of content that is clipped away entirely: when such content changes
// later (a caret blinking, text typed or recoloured), it is redrawn clipped
// only by its own nearest clip, past every ancestor's edge, over the sheet's
// shade. Content that is not drawn cannot be drawn past an edge, and the
// box stays mounted and focusable, so a field keeps the keyboard while out
// of view. Wrap nested clipped content with it:
//   ClipGuard { anchors.fill: parent; Flickable { anchors.fill: parent; clip: true ... } }
class ClipGuard : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // Nothing of the box is in sight: its content is not drawn.
    Q_PROPERTY(bool clippedAway READ clippedAway NOTIFY clippedAwayChanged)
public:
    explicit ClipGuard(QQuickItem *parent = nullptr);

    bool clippedAway() const { return m_clippedAway; }
    // Whether `item` lies wholly outside the clip rectangles of its clipping
    // ancestors (less than two pixels of it left in sight, as the renderer
    // rounds clips to whole pixels); false for an item no ancestor clips.
    static bool isClippedAway(const QQuickItem *item);

signals:
    void clippedAwayChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void componentComplete() override;

private:
    void watch(QQuickWindow *window);
    void check();

    QMetaObject::Connection m_frames;
    bool m_clippedAway = false;
};
