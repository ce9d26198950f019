#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The box a LocalState keeps its value in; it lives as long as its page.
class LocalStateBox : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by LocalState")
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit LocalStateBox(QVariant initial = {}, QObject *parent = nullptr)
        : QObject(parent), m_value(std::move(initial)) {}

    QVariant value() const { return m_value; }
    void setValue(const QVariant &value)
    {
        m_value = value;
        emit valueChanged();
    }

signals:
    void valueChanged();

private:
    QVariant m_value;
};
