#pragma once

#include "LocalStateBox.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// A page's own small field (a segment, a busy flag, a text being edited):
//     LocalState { id: segment; initial: 0 }
//     ... segment.value = 2
// The page creates it, so it lives exactly as long as the page. Only the
// first `initial` is used: when a parent later re-evaluates the binding that
// feeds `initial`, the value the user has set is kept.
class LocalState : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QVariant initial READ initial WRITE setInitial NOTIFY initialChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(LocalStateBox *box READ box CONSTANT)
public:
    explicit LocalState(QObject *parent = nullptr);

    QVariant initial() const { return m_initial; }
    void setInitial(const QVariant &initial);
    QVariant value() const { return m_box->value(); }
    void setValue(const QVariant &value) { m_box->setValue(value); }
    LocalStateBox *box() const { return m_box; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void initialChanged();
    void valueChanged();

private:
    QVariant m_initial;
    LocalStateBox *m_box;
    bool m_installed = false;
};
