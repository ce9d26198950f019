/*
 * Fetches the friends whose birthdays the service reports and gives each a line of date text.
 * loadNow() clears the old error first, then replaces the list and emits friendsChanged() only on
 * a good answer; a failed one keeps the friends already shown and sets the error.
 */
#include "BirthdayState.h"

#include <API.h>
#include <AppState.h>
#include <JsonRead.h>

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

BirthdayState::BirthdayState(QObject *parent)
    : PageState(parent)
{
}

QString BirthdayState::dateLine(const QJsonObject &entry)
{
    QString day = dStr(entry, u"birthday"_s);
    if (day.isEmpty())
        day = dStr(entry, u"when"_s);
    return day.isEmpty() ? u"今天生日"_s : u"生日 "_s + day;
}

QVariantList BirthdayState::friendRows() const
{
    QVariantList rows;
    for (const QJsonObject &f : m_friends)
        rows.append(QVariantMap{{u"avatar"_s, dStr(f, u"avatar"_s)},
                                {u"nickname"_s, dStr(f, u"nickname"_s)},
                                {u"dateLine"_s, dateLine(f)}});
    return rows;
}

void BirthdayState::load()
{
    loadNow();
}

QCoro::Task<> BirthdayState::loadNow()
{
    setLoading(true);
    setErr(QString());
    // Tested after the wait, since the page may have closed by then.
    const Alive self = alive();
    const JsonResult r = co_await api().getObject(u"/api/birthdays"_s);
    if (!self)
        co_return;
    if (r.ok()) {
        m_friends = dArr(r.value, u"friends"_s);
        setHasLoaded();
        emit friendsChanged();
    } else {
        setErr(r.message());
    }
    setLoading(false);
}

void BirthdayState::greet()
{
    if (AppState *store = app()) {
        store->setTab(Tab::Chats);
        store->showToast(u"在消息里给 TA 送上生日祝福"_s);
    }
    // Emitted with or without an AppState, so the page is asked to close either way.
    emit closeRequested();
}
