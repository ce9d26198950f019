/*
 * Turns a flag into paired hold() and release() calls; setting the same value twice must do
 * nothing, or the shared count would drift.
 */
#include "PickHold.h"

#include "ImageUtil.h"
#include "PickMemory.h"

PickHold::~PickHold()
{
    if (m_active)
        PickMemory::instance().release();
}

void PickHold::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active) {
        ImageUtil::warmUp();
        PickMemory::instance().hold(true);
    } else {
        PickMemory::instance().release();
    }
    Q_EMIT activeChanged();
}
