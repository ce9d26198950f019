/*
 * Fetches the skins catalogue, turns it into rows for QML and switches the skin of a slot.
 * loadNow() fills m_skins and m_slots, and sectionRows() joins the two by slot key on each read.
 * applyNow() posts the choice and then runs loadNow(), so the active flags and the store's applied
 * keys come from the service's answer, while m_busyKey marks the card in between. The page may be
 * destroyed during a co_await, so the coroutines test an Alive token before they touch members
 * again.
 */
#include "SkinState.h"

#include <API.h>
#include <AppState.h>
#include <JsonRead.h>

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

SkinState::SkinState(QObject *parent)
    : PageState(parent)
{
}

QList<SkinState::Section> SkinState::slotNames()
{
    return {{u"bubble"_s, u"气泡样式"_s}, {u"font"_s, u"字体样式"_s}, {u"board"_s, u"背景样式"_s}};
}

QList<SkinState::Section> SkinState::sectionsFrom(const QJsonObject &answer)
{
    QList<Section> out;
    for (const QJsonObject &o : dArr(answer, u"slots"_s)) {
        // An entry with only slot "font" becomes key "font" with label "font"; one whose key is ""
        // is skipped.
        const QString slot = dStr(o, u"slot"_s);
        // An empty key is a key too: only a missing one falls back to the slot.
        const QString key = dStr(o, u"key"_s, slot);
        if (key.isEmpty())
            continue;
        out.append({key, dStr(o, u"label"_s, key)});
    }
    return out.isEmpty() ? slotNames() : out;
}

void SkinState::setBusyKey(const QString &key)
{
    if (key != m_busyKey) {
        m_busyKey = key;
        emit busyKeyChanged();
        // The rows carry a button title that depends on the busy key, so they have to be read
        // again too.
        emit sectionsChanged();
    }
}

QVariantList SkinState::sectionRows() const
{
    QVariantList rows;
    for (const Section &section : m_slots) {
        QVariantList cards;
        for (const QJsonObject &skin : m_skins) {
            if (dStr(skin, u"slot"_s) != section.key)
                continue;
            const QString key = dStr(skin, u"key"_s);
            const bool unlocked = dBool(skin, u"unlocked"_s);
            // In use wins over everything: an active skin has nothing to switch to.
            const QString state = dBool(skin, u"active"_s) ? u"active"_s : unlocked ? u"switch"_s : u"locked"_s;
            // The busy key is slot and skin key joined without a separator, the form applyNow()
            // builds: "font" and "a1" give "fonta1". Both places must change together.
            const bool busy = !m_busyKey.isEmpty() && m_busyKey == section.key + key;
            cards.append(QVariantMap{{u"slot"_s, section.key},
                                     {u"key"_s, key},
                                     {u"name"_s, dStr(skin, u"name"_s)},
                                     {u"desc"_s, dStr(skin, u"desc"_s)},
                                     {u"unlocked"_s, unlocked},
                                     {u"state"_s, state},
                                     {u"buttonTitle"_s, busy ? u"切换中…"_s : u"切换"_s}});
        }
        rows.append(QVariantMap{{u"key"_s, section.key}, {u"label"_s, section.label}, {u"skins"_s, cards}});
    }
    return rows;
}

void SkinState::load()
{
    loadNow();
}

QCoro::Task<> SkinState::loadNow()
{
    const Alive self = alive();
    const JsonResult r = co_await api().getObject(u"/api/skins"_s);
    if (!self)
        co_return;
    if (r.ok()) {
        m_skins = dArr(r.value, u"skins"_s);
        if (AppState *store = app())
            store->takeAppliedSkins(dObj(r.value, u"applied"_s).value_or(QJsonObject()));
        m_slots = sectionsFrom(r.value);
    } else {
        // The catalogue and the store keep what they had.
        setErr(r.message());
        // The page still has its three headings when the first load fails. Skins kept from an
        // earlier load are shown under these slots only.
        m_slots = slotNames();
    }
    emit sectionsChanged();
    setLoading(false);
}

void SkinState::apply(const QString &slot, const QString &key)
{
    applyNow(slot, key);
}

// Both strings are taken by value because the coroutine outlives the caller's references once it
// suspends.
QCoro::Task<> SkinState::applyNow(QString slot, QString key)
{
    if (key.isEmpty())
        co_return;
    setBusyKey(slot + key);
    const Alive self = alive();
    QPointer<AppState> store = app();
    // Exactly one member: the slot, naming the skin.
    const QJsonObject body{{slot, key}};
    const JsonResult r = co_await api().post(u"/api/skins/apply"_s, body);
    if (!self) {
        // The page has closed, but the switch happened: conversations still
        // take the new keys and the user still hears of it.
        if (r.ok() && store) {
            co_await store->loadSkinApplied();
            if (store)
                store->showToast(u"装扮已切换"_s);
        }
        co_return;
    }
    if (!r.ok()) {
        setErr(r.message());
        setBusyKey(QString());
        co_return;
    }
    // The busy key stays set during the reload, so the card keeps its busy title until the new
    // states are in. The toast depends on the post alone and appears even if this reload fails.
    co_await loadNow();
    if (store)
        store->showToast(u"装扮已切换"_s);
    if (self)
        setBusyKey(QString());
}
