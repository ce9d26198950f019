#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// A picker's hold on the pick memory: active from the moment it opens until
// it has handed over its answer. A picker that goes away while open lets go.
class PickHold : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
public:
    using QObject::QObject;
    ~PickHold() override;

    bool active() const { return m_active; }
    // Becoming active readies the codecs and the pick memory.
    void setActive(bool active);

Q_SIGNALS:
    void activeChanged();

private:
    bool m_active = false;
};
