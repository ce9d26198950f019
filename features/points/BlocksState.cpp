/*
 * Shows the blocked people and lifts one block at a time after a confirmation. A removal runs from
 * ask() through confirm() to unblockNow(), which sends the request, reloads the list and then
 * reports success. m_busyId is the lock for this path: while it is not 0, ask() sets no target and
 * unblockNow() returns at once. Rows are derived from m_list and m_busyId, so a change to either
 * must emit rowsChanged().
 */
#include "BlocksState.h"

#include <API.h>
#include <AnswerRules.h>
#include <AppState.h>
#include <IdText.h>
#include <JsonRead.h>
#include <KitText.h>

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

BlocksState::BlocksState(QObject *parent)
    : PageState(parent)
    , m_rowModel(new KeyedRows(this))
{
    // The model holds its own rows and learns of changes only here; without rowsChanged() it would
    // go on showing the old ones.
    connect(this, &BlocksState::rowsChanged, m_rowModel, [this] { m_rowModel->setRows(rows()); });
}

void BlocksState::setBusyId(qint64 id)
{
    if (id != m_busyId) {
        m_busyId = id;
        emit busyIdChanged();
        // The busy flag and the button title are part of the rows, so they have to be built again
        // too.
        emit rowsChanged();
    }
}

void BlocksState::setConfirmTarget(qint64 id)
{
    if (id != m_confirmTarget) {
        m_confirmTarget = id;
        emit confirmTargetChanged();
    }
}

QVariantList BlocksState::rows() const
{
    QVariantList rows;
    for (const QJsonObject &entry : m_list) {
        const qint64 id = dId(entry, u"id"_s).value_or(0);
        const QJsonObject user = dObj(entry, u"user"_s).value_or(QJsonObject());
        const QString reason = dStr(entry, u"reason"_s);
        // Idle is 0, so an entry without an id is never the busy one.
        const bool busy = m_busyId != 0 && m_busyId == id;
        const QString title = busy ? u"处理中…"_s : u"解除"_s;
        const QString nickname = dStr(user, u"nickname"_s);
        rows.append(QVariantMap{{u"id"_s, IdText::of(id)},
                                {u"avatar"_s, dStr(user, u"avatar"_s)},
                                {u"nickname"_s, nickname},
                                {u"reasonLine"_s, reason.isEmpty() ? QString() : u"原因："_s + reason},
                                {u"busy"_s, busy},
                                {u"buttonTitle"_s, title},
                                // Every row's button says "解除": a reader hears whose block it lifts.
                                {u"buttonName"_s, KitText::whose(title, nickname)}});
    }
    return rows;
}

void BlocksState::load()
{
    loadNow();
}

QCoro::Task<> BlocksState::loadNow()
{
    const Alive self = alive();
    const JsonResult r = co_await api().getObject(u"/api/blocks"_s);
    if (!self)
        co_return;
    // Entries are lifted by id: one whose id cannot be read is not shown.
    Rows<QJsonObject> list = r.ok() ? dRowsWithId(r.value, u"list"_s) : Rows<QJsonObject>{};
    // The failed answer is tested first because it leaves an empty list behind, which must not
    // replace m_list. Both error branches keep the rows already shown.
    if (!r.ok()) {
        setErr(r.message());
    } else if (list.unreadable()) {
        setErr(AnswerRules::kUnreadable);
    } else {
        m_list = std::move(list.items);
        setHasLoaded();
        emit rowsChanged();
    }
    setLoading(false);
}

void BlocksState::ask(qint64 id)
{
    // The busy row's button keeps the focus, and asks nothing while it runs.
    if (id > 0 && m_busyId == 0)
        setConfirmTarget(id);
}

void BlocksState::confirm()
{
    // Copied first, because the next call resets the member to 0 and unblock() would then be given
    // no id.
    const qint64 target = m_confirmTarget;
    setConfirmTarget(0);
    unblock(target);
}

void BlocksState::cancel()
{
    setConfirmTarget(0);
}

void BlocksState::unblock(qint64 id)
{
    unblockNow(id);
}

QCoro::Task<> BlocksState::unblockNow(qint64 id)
{
    // Nothing suspends between this test and setBusyId(), so a second tap cannot slip in between
    // them.
    if (id < 1 || m_busyId != 0)
        co_return;
    setBusyId(id);
    const Alive self = alive();
    // Held apart from the page, because the toast may be due after the page is gone; the pointer
    // turns null if the AppState goes first.
    QPointer<AppState> store = app();
    const QString path = u"/api/blocks/"_s + QString::number(id);
    const JsonResult r = co_await api().del(path);
    if (self && !r.ok()) {
        setErr(r.message());
        setBusyId(0);
        co_return;
    }
    // The id stays busy during the reload, so no other removal can start before the list has been
    // fetched again.
    if (self)
        co_await loadNow();
    // The block is lifted even when the page has closed meanwhile.
    if (r.ok() && store)
        store->showToast(u"已解除拉黑"_s);
    if (self)
        setBusyId(0);
}
