#pragma once

#include "LoadRecord.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

class API;
class AppState;

// What the state of every page shares: the first-load flag, the inline error
// line, the flag of a write in flight, the client and store the page talks
// to, and awaits that end quietly once the page has gone. A page creates its
// state, so the state lives exactly as long as the page; an answer that
// arrives after that must touch nothing of it.
//
//   const Alive page = alive();                // before the await
//   const JsonResult r = co_await api().getObject(path);
//   if (!page) co_return;                      // the page went meanwhile
//
// or, for a load that a newer one of the same page replaces:
//   const std::optional<JsonResult> r = co_await awaitLoad(api().getObject(path));
//   if (!r) co_return;                         // gone, or not the newest
class PageState : public QObject
{
    Q_OBJECT
    // Named for the kit's views that show any page's load state.
    QML_ELEMENT
    QML_UNCREATABLE("a page creates its own state")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString err READ err NOTIFY errChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // An empty list is shown as empty only once a load has succeeded; until
    // then the page is loading, or its first load failed (the error line and
    // a way to try again instead of the empty placeholder).
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY loadStateChanged)
    Q_PROPERTY(bool firstLoadFailed READ firstLoadFailed NOTIFY loadStateChanged)
public:
    // Most pages show their first load from the start; `loadingAtStart`
    // false is for those that load later or not at all.
    explicit PageState(QObject *parent = nullptr, bool loadingAtStart = true);

    bool loading() const { return m_loading; }
    QString err() const { return m_err; }
    bool busy() const { return m_busy; }
    bool hasLoaded() const { return m_hasLoaded; }
    bool firstLoadFailed() const { return !m_hasLoaded && !m_loading && !m_err.isEmpty(); }

Q_SIGNALS:
    void loadingChanged();
    void errChanged();
    void busyChanged();
    void loadStateChanged();

protected:
    void setLoading(bool v);
    void setErr(const QString &v);
    void setBusy(bool v);
    // A load succeeded: from now on an empty list is an empty list.
    void setHasLoaded();
    // For a page that shows one of the store's lists: its flags are the
    // store's record of that list's loads. A later load that fails while the
    // list is shown leaves no error here (the store's toast tells of it).
    void showLoad(const LoadRecord &record);

    // The current store's client (tests give the store their own), else the app's.
    static API &api();
    // The current store, or null outside the app and the tests.
    static AppState *app();

    // True while the page that took it still exists.
    class Alive
    {
    public:
        explicit operator bool() const { return !m_page.isNull(); }
    private:
        friend class PageState;
        explicit Alive(PageState *page) : m_page(page) {}
        QPointer<PageState> m_page;
    };
    Alive alive() { return Alive(this); }

    // Loads of the same page overlap (a reload while the first is on its
    // way): each one is numbered, and only the newest one started may fill
    // the page, even when an older one answers last.
    class LoadTicket
    {
    public:
        explicit operator bool() const { return m_page && m_page.m_page->m_loadSeq == m_seq; }
    private:
        friend class PageState;
        LoadTicket(Alive page, quint64 seq) : m_page(std::move(page)), m_seq(seq) {}
        Alive m_page;
        quint64 m_seq;
    };
    LoadTicket startLoad() { return LoadTicket(alive(), ++m_loadSeq); }

    // `request`, awaited: none when the page has gone meanwhile.
    template<typename T>
    QCoro::Task<std::optional<T>> whileAlive(QCoro::Task<T> request)
    {
        const Alive page = alive();
        T answer = co_await std::move(request);
        if (!page)
            co_return std::nullopt;
        co_return std::optional<T>(std::move(answer));
    }
    // The same for a load: also none once a newer load has started.
    template<typename T>
    QCoro::Task<std::optional<T>> awaitLoad(QCoro::Task<T> request)
    {
        const LoadTicket ticket = startLoad();
        T answer = co_await std::move(request);
        if (!ticket)
            co_return std::nullopt;
        co_return std::optional<T>(std::move(answer));
    }

    // Sets a field a MEMBER property reads and tells QML when it changed.
    template<typename T, typename Page>
    bool change(T &field, const T &value, void (Page::*changed)())
    {
        if (field == value)
            return false;
        field = value;
        (static_cast<Page *>(this)->*changed)();
        return true;
    }

private:
    bool m_loading;
    QString m_err;
    bool m_busy = false;
    bool m_hasLoaded = false;
    quint64 m_loadSeq = 0;
};
