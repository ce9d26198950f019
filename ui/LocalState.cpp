#include "LocalState.h"

LocalState::LocalState(QObject *parent)
    : QObject(parent), m_box(new LocalStateBox(QVariant(), this))
{
    connect(m_box, &LocalStateBox::valueChanged, this, &LocalState::valueChanged);
}

void LocalState::setInitial(const QVariant &initial)
{
    m_initial = initial;
    emit initialChanged();
    // Before the page is complete, the latest initial value seeds the box;
    // afterwards the box belongs to the user and keeps what was set.
    if (!m_installed)
        m_box->setValue(initial);
}

void LocalState::componentComplete()
{
    m_installed = true;
}
