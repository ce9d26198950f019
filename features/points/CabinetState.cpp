/*
 * Lists the user's gifts, filtered by segment, and redeems one of them for a skin. Rows are
 * derived from m_items, m_seg and m_busyId, and a change to any of these emits itemsChanged(),
 * which refills the list model. redeemNow() marks the gift busy, posts the chosen key, reloads the
 * cabinet and only then shows the toast and releases the mark. Since m_busyId holds a single id,
 * one redemption runs at a time across the whole cabinet.
 */
#include "CabinetState.h"

#include <API.h>
#include <AnswerRules.h>
#include <AppState.h>
#include <IdText.h>
#include <JsonRead.h>
#include <KitText.h>

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

CabinetState::CabinetState(QObject *parent)
    : PageState(parent)
    , m_itemModel(new KeyedRows(this))
{
    // The model keeps its own rows, so this is the one place where they follow the gifts, the
    // segment and the busy id.
    connect(this, &CabinetState::itemsChanged, m_itemModel, [this] { m_itemModel->setRows(shownRows()); });
}

QList<QJsonObject> CabinetState::shown(const QList<QJsonObject> &items, int seg)
{
    // Segment 1 keeps the items with a from_name and segment 2 those with a to_name, so an item
    // carrying both appears in both. Other values return the full list unfiltered.
    if (seg != 1 && seg != 2)
        return items;
    const QString key = seg == 1 ? u"from_name"_s : u"to_name"_s;
    QList<QJsonObject> out;
    for (const QJsonObject &item : items) {
        if (!dStr(item, key).isEmpty())
            out.append(item);
    }
    return out;
}

QString CabinetState::emptyTextFor(int seg)
{
    switch (seg) {
    case 1:
        return u"这一类还是空的 · 收到的礼物会记在这里。"_s;
    case 2:
        return u"这一类还是空的 · 送出礼物后会记在这里。"_s;
    default:
        return u"还没有礼物 · 聊得来的时候，可以送个小礼物。"_s;
    }
}

QString CabinetState::fromLine(const QJsonObject &item)
{
    const QString from = dStr(item, u"from_name"_s);
    const QString when = dStr(item, u"when"_s);
    // With from_name "小林" and when "昨天" the line is "来自 小林 · 昨天"; without a sender it is just
    // "昨天".
    return from.isEmpty() ? when : u"来自 "_s + from + u" · "_s + when;
}

void CabinetState::setSeg(int seg)
{
    if (seg != m_seg) {
        m_seg = seg;
        emit segChanged();
        // The filter is applied while the rows are built, so a new segment needs no request, only
        // this signal.
        emit itemsChanged();
    }
}

void CabinetState::setBusyId(qint64 id)
{
    if (id != m_busyId) {
        m_busyId = id;
        emit busyIdChanged();
        emit itemsChanged();
    }
}

QVariantList CabinetState::shownRows() const
{
    QVariantList rows;
    // Every option of every card has its "兑换装扮": a reader hears which skin,
    // from which gift; the same pair again is told apart by its count ("… 2").
    QHash<QString, int> named;
    for (const QJsonObject &item : shown(m_items, m_seg)) {
        const qint64 id = dId(item, u"id"_s).value_or(0);
        // This one text decides three things in the row: the redeemed flag, the memorial line and
        // whether options are offered.
        const QString redeemed = dStr(item, u"redeemed_skin"_s);
        // Idle is 0, so a gift without an id is never the busy one.
        const bool busy = m_busyId != 0 && m_busyId == id;
        const QString title = busy ? u"兑换中…"_s : u"兑换装扮"_s;
        QVariantList options;
        // A redeemed gift offers nothing more, whatever options it still carries.
        if (redeemed.isEmpty()) {
            for (const QJsonObject &o : dArr(item, u"redeem_options"_s)) {
                QString which = dStr(o, u"name"_s) + u" · "_s + dStr(item, u"name"_s);
                // The counter is raised after it is read. For two options that both give "星空 ·
                // 玫瑰", the first reads 0 and keeps the name, the second reads 1 and becomes "星空 ·
                // 玫瑰 2". The hash lives outside the gift loop, so the count runs on from card to
                // card.
                if (const int before = named[which]++; before > 0)
                    which += u' ' + QString::number(before + 1);
                options.append(QVariantMap{{u"key"_s, dStr(o, u"key"_s)},
                                           {u"name"_s, dStr(o, u"name"_s)},
                                           {u"desc"_s, dStr(o, u"desc"_s)},
                                           {u"buttonName"_s, KitText::whose(title, which)}});
            }
        }
        rows.append(QVariantMap{{u"id"_s, IdText::of(id)},
                                {u"name"_s, dStr(item, u"name"_s)},
                                {u"redeemed"_s, !redeemed.isEmpty()},
                                {u"fromLine"_s, fromLine(item)},
                                {u"memorial"_s, redeemed.isEmpty() ? QString() : u"纪念："_s + redeemed},
                                {u"options"_s, options},
                                {u"busy"_s, busy},
                                {u"buttonTitle"_s, title}});
    }
    return rows;
}

void CabinetState::load()
{
    loadNow();
}

QCoro::Task<> CabinetState::loadNow()
{
    // Clears an earlier error before each load, including the reload after a redemption.
    setErr(QString());
    const Alive self = alive();
    const JsonResult r = co_await api().getObject(u"/api/gifts/cabinet"_s);
    if (!self)
        co_return;
    // Gifts are redeemed by id: one whose id cannot be read is not shown.
    Rows<QJsonObject> items = r.ok() ? dRowsWithId(r.value, u"items"_s) : Rows<QJsonObject>{};
    // The failed answer is tested first because it leaves an empty list behind, which must not
    // replace m_items.
    if (!r.ok()) {
        setErr(r.message());
    } else if (items.unreadable()) {
        setErr(AnswerRules::kUnreadable);
    } else {
        m_items = std::move(items.items);
        setHasLoaded();
        emit itemsChanged();
    }
    setLoading(false);
}

void CabinetState::redeem(qint64 id, const QString &key)
{
    redeemNow(id, key);
}

// The key is taken by value, so the coroutine has its own copy that does not depend on the
// caller's string.
QCoro::Task<> CabinetState::redeemNow(qint64 id, QString key)
{
    if (id <= 0 || key.isEmpty() || m_busyId != 0)
        co_return;
    setBusyId(id);
    const Alive self = alive();
    // Kept separately from the page for the toast below, and null if the AppState is destroyed
    // during the wait.
    QPointer<AppState> store = app();
    const QString path = u"/api/gifts/"_s + QString::number(id) + u"/redeem"_s;
    const QJsonObject body{{u"skin"_s, key}};
    const JsonResult r = co_await api().post(path, body);
    // A refused redemption skips the reload and the toast, but must release the busy id or no
    // further gift could be redeemed.
    if (self && !r.ok()) {
        setErr(r.message());
        setBusyId(0);
        co_return;
    }
    // The busy id stays set during this reload, so no second redemption starts meanwhile. The
    // toast depends on the answer to the post alone and appears even if the reload fails.
    if (self)
        co_await loadNow();
    // The gift is redeemed even when the page has closed meanwhile.
    if (r.ok() && store)
        store->showToast(u"已兑换，可在「装扮中心」查看"_s);
    if (self)
        setBusyId(0);
}
