#pragma once

#include <PageState.h>

#include "ChatThread.h"
#include "ThreadList.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

class AppState;
class Clock;

// The messages tab's page state: the search, the delete confirmation, the
// notices sheet, and the 5 s refresh of the store's conversation list while
// the page is mounted (also under an open conversation). Created by the page,
// which calls start() once it is shown; the refresh ends with the page.
//
// For the view: `threads` (ThreadList of the rows the search keeps),
// `subtitle`, `noticeDot`, `query`/`showClear`/clearQuery(), the empty card
// (`emptyText`, `emptyIcon`, `emptyHint`; "" while rows are shown, and until
// a load of the list has succeeded: the page's load state shows meanwhile),
// retry() after a failed first load,
// askDelete(row)/confirmDelete()/cancelDelete() with `confirming`,
// `deleting`, and `showNotices`.
class ChatsState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool showClear READ showClear NOTIFY queryChanged)
    Q_PROPERTY(QVariant confirmTarget READ qmlConfirmTarget NOTIFY confirmTargetChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY confirmTargetChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    Q_PROPERTY(bool showNotices MEMBER m_showNotices NOTIFY showNoticesChanged)
    Q_PROPERTY(ThreadList *threads READ threadList CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)
    Q_PROPERTY(bool noticeDot READ noticeDot NOTIFY noticeDotChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyChanged)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY emptyChanged)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY emptyChanged)

public:
    static constexpr std::chrono::seconds kRefreshInterval{5};

    // Works on the process's current store and waits on its clock.
    explicit ChatsState(QObject *parent = nullptr);

    // The page is shown: one load, then a refresh every 5 s until the page goes.
    Q_INVOKABLE void start();
    // "重试" after a failed first load: the list loads again at once.
    Q_INVOKABLE void retry();

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool showClear() const { return !m_query.isEmpty(); }
    Q_INVOKABLE void clearQuery() { setQuery(QString()); }

    std::optional<ChatThread> confirmTarget() const { return m_confirmTarget; }
    bool confirming() const { return m_confirmTarget.has_value(); }
    bool deleting() const { return m_deleting; }
    bool showNotices() const { return m_showNotices; }

    // A row's delete button: the confirmation opens for a copy of that row.
    Q_INVOKABLE void askDelete(int row);
    // "取消" or any other dismissal.
    Q_INVOKABLE void cancelDelete();
    // "删除": closes the confirmation and deletes; nothing without a target.
    Q_INVOKABLE void confirmDelete();
    QCoro::Task<> runDelete();

    ThreadList *threadList() { return &m_shown; }
    QString subtitle() const;
    bool noticeDot() const;
    QString emptyText() const;
    QString emptyIcon() const;
    QString emptyHint() const;

    // The search rule: the query trimmed and lower-cased; empty keeps all;
    // otherwise the threads whose nickname or preview (lower-cased) holds it,
    // in their order. The row's fallback texts never match.
    static QList<ChatThread> filter(const QList<ChatThread> &threads, const QString &query);
    static QString subtitleFor(qint64 remainingNew);

Q_SIGNALS:
    void queryChanged();
    void confirmTargetChanged();
    void deletingChanged();
    void showNoticesChanged();
    void subtitleChanged();
    void noticeDotChanged();
    void emptyChanged();

private:
    QVariant qmlConfirmTarget() const;
    void rebuild();
    void tick();
    void setConfirmTarget(std::optional<ChatThread> target);
    void setDeleting(bool on);

    QPointer<AppState> m_app;
    Clock *m_clock;
    QString m_query;
    std::optional<ChatThread> m_confirmTarget;
    bool m_deleting = false;
    bool m_showNotices = false;
    bool m_started = false;
    ThreadList m_shown;
    QString m_emptyKind;
};
