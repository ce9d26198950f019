#pragma once

#include <IdText.h>
#include <KeyedRows.h>
#include <PageState.h>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The block list ("黑名单"): the people the user has blocked, and lifting a
// block once the user has confirmed it. An error stays shown until the page
// closes.
class BlocksState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The id of the block being lifted; 0 when none is.
    Q_PROPERTY(QString busyId READ busyIdText NOTIFY busyIdChanged)
    // The id waiting for the user's confirmation; 0 when no alert is shown.
    Q_PROPERTY(QString confirmTarget READ confirmTargetText NOTIFY confirmTargetChanged)
    // Whether the confirmation alert is shown.
    Q_PROPERTY(bool confirming READ confirming NOTIFY confirmTargetChanged)
    // [{id, avatar, nickname, reasonLine, busy, buttonTitle}] in the service's order
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // The same rows as a list model whose rows follow their items, so a
    // reload never hands a row (and its focus) to another one.
    Q_PROPERTY(KeyedRows *rowModel READ rowModel CONSTANT)
public:
    explicit BlocksState(QObject *parent = nullptr);

    qint64 busyId() const { return m_busyId; }
    QString busyIdText() const { return m_busyId ? IdText::of(m_busyId) : QString(); }
    QString confirmTargetText() const { return IdText::of(confirmTarget()); }
    qint64 confirmTarget() const { return m_confirmTarget; }
    bool confirming() const { return m_confirmTarget > 0; }
    QVariantList rows() const;
    KeyedRows *rowModel() const { return m_rowModel; }

    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();
    // A row's "解除": asks for confirmation of that block's removal.
    void ask(qint64 id);
    // A row hands its block's id as text.
    Q_INVOKABLE void ask(const QString &id) { ask(IdText::read(id)); }
    // The alert's "解除": lifts the block it asked about.
    Q_INVOKABLE void confirm();
    // The alert's "取消", or the alert closed otherwise.
    Q_INVOKABLE void cancel();
    // Lifts one block, unless its id is below 1 or another removal runs.
    void unblock(qint64 id);
    Q_INVOKABLE void unblock(const QString &id) { unblock(IdText::read(id)); }
    QCoro::Task<> unblockNow(qint64 id);

signals:
    void busyIdChanged();
    void confirmTargetChanged();
    void rowsChanged();

private:
    void setBusyId(qint64 id);
    void setConfirmTarget(qint64 id);

    qint64 m_busyId = 0;
    qint64 m_confirmTarget = 0;
    QList<QJsonObject> m_list;
    KeyedRows *m_rowModel;
};
