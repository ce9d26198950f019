#pragma once

#include <IdText.h>
#include <KeyedRows.h>
#include <PageState.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AppState;

// The likes page "谁喜欢我": three segments over the store's likes lists (喜欢我,
// 互相喜欢, 我喜欢), answering a like, skipping one, and going to the chat with
// a mutual like. The page owns no list: every row comes from the store.
class LikesPageState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int seg READ seg WRITE setSeg NOTIFY segChanged)
    // The person whose "回应" is at work; 0 for none. `busy` is set meanwhile.
    Q_PROPERTY(QString busyUid READ busyUidText NOTIFY busyUidChanged)
    // "喜欢我 3", "互相喜欢 0", "我喜欢 1": follow the store's lists.
    Q_PROPERTY(QStringList segLabels READ segLabels NOTIFY listsChanged)
    // The selected segment's rows, see LikerRow::row().
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    // The same rows as a list model whose rows follow their items, so a
    // reload never hands a row (and its focus) to another one.
    Q_PROPERTY(KeyedRows *rowModel READ rowModel CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY segChanged)
    // The hint under the empty text, segment 喜欢我 only.
    Q_PROPERTY(bool showEmptyHint READ showEmptyHint NOTIFY segChanged)
public:
    explicit LikesPageState(QObject *parent = nullptr);

    int seg() const { return m_seg; }
    void setSeg(int seg);
    qint64 busyUid() const { return m_busyUid; }
    QString busyUidText() const { return m_busyUid ? IdText::of(m_busyUid) : QString(); }
    QStringList segLabels() const;
    QVariantList rows() const;
    KeyedRows *rowModel() const { return m_rowModel; }
    QString emptyText() const;
    bool showEmptyHint() const { return m_seg == 0; }

    // Each time the page comes on screen, and "重试" after a failed first load.
    Q_INVOKABLE void load();
    // "回应": likes the person back, then reloads the lists.
    void answer(qint64 uid);
    Q_INVOKABLE void answer(const QString &uid) { answer(IdText::read(uid)); }
    QCoro::Task<> answerNow(qint64 uid);
    // "跳过": passes on the person, then reloads the lists.
    void skip(qint64 uid);
    Q_INVOKABLE void skip(const QString &uid) { skip(IdText::read(uid)); }
    QCoro::Task<> skipNow(qint64 uid);
    // "去聊天": the first conversation with the person through the store's
    // chat-opening hook; without one, a toast and the 消息 tab.
    void goChat(qint64 uid);
    Q_INVOKABLE void goChat(const QString &uid) { goChat(IdText::read(uid)); }

signals:
    void segChanged();
    void busyUidChanged();
    void listsChanged();
    void rowsChanged();

private:
    void setBusyUid(qint64 uid);

    QPointer<AppState> m_app;
    int m_seg = 0;
    qint64 m_busyUid = 0;
    KeyedRows *m_rowModel;
};
