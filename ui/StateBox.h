#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A stand-alone observable box holding one value. Every assignment notifies,
// also when the value is unchanged, so observers redraw as on any write.
class StateBox : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant v READ v WRITE setV NOTIFY vChanged)
public:
    explicit StateBox(QObject *parent = nullptr) : QObject(parent) {}
    explicit StateBox(QVariant initial, QObject *parent = nullptr)
        : QObject(parent), m_v(std::move(initial)) {}

    QVariant v() const { return m_v; }
    void setV(const QVariant &v)
    {
        m_v = v;
        emit vChanged();
    }

signals:
    void vChanged();

private:
    QVariant m_v;
};
