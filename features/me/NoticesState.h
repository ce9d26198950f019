#pragma once

#include <PageState.h>

#include <KeyedRows.h>
#include <Notice.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppState;

// What the notification centre does; it keeps no list of its own, it shows
// the store's notices and changes them through the store. The tasks started
// here run to their end even when the page is closed meanwhile.
class NoticesState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // The store's notices as a list model whose rows follow their notices,
    // so a reload or a read mark never hands a row (and its focus) to another.
    Q_PROPERTY(KeyedRows *noticeModel READ noticeModel CONSTANT)
public:
    explicit NoticesState(QObject *parent = nullptr);

    KeyedRows *noticeModel() const { return m_noticeModel; }

    // The row's symbol, chosen from the title alone; the first keyword found wins.
    Q_INVOKABLE static QString iconFor(const QString &title);

    // A row as a screen reader says it: the title, and "，未读" while unread.
    Q_INVOKABLE static QString spokenTitle(const QString &title, bool read);

    // The view task: the list afresh each time the page is shown.
    Q_INVOKABLE void appear();
    // "重试" after a failed first load.
    Q_INVOKABLE void retry() { appear(); }
    // A tap on a row: an unread notice is marked read, a read one is left alone.
    Q_INVOKABLE void tap(const Notice &notice);
    // "全部已读": always sends, whatever is unread.
    Q_INVOKABLE void markAll();

private:
    void follow();
    void followLoads();

    QPointer<AppState> m_store;
    KeyedRows *m_noticeModel;
};
