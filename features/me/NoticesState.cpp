#include "NoticesState.h"

#include <AppState.h>

using namespace Qt::StringLiterals;

NoticesState::NoticesState(QObject *parent)
    : PageState(parent, false)
    , m_store(AppState::current())
    , m_noticeModel(new KeyedRows(this))
{
    if (m_store) {
        connect(m_store, &AppState::noticesChanged, this, &NoticesState::follow);
        connect(m_store, &AppState::loadRecordChanged, this, [this](AppState::List list) {
            if (list == AppState::List::Notices)
                followLoads();
        });
    }
    follow();
    followLoads();
}

void NoticesState::followLoads()
{
    if (m_store)
        showLoad(m_store->loadRecord(AppState::List::Notices));
}

void NoticesState::follow()
{
    QVariantList rows;
    if (m_store) {
        for (const Notice &n : m_store->notices())
            rows.append(QVariant::fromValue(n));
    }
    m_noticeModel->setRows(rows);
}

QString NoticesState::spokenTitle(const QString &title, bool read)
{
    return read ? title : title + QStringLiteral("，未读");
}

QString NoticesState::iconFor(const QString &title)
{
    static const struct
    {
        const char16_t *keyword;
        const char16_t *icon;
    } kOrder[] = {
        {u"喜欢", u"heart.fill"},   {u"消息", u"bubble.left.fill"}, {u"聊天", u"bubble.left.fill"},
        {u"签到", u"star.fill"},    {u"积分", u"star.fill"},        {u"活动", u"megaphone.fill"},
    };
    for (const auto &entry : kOrder) {
        if (title.contains(QStringView(entry.keyword)))
            return QString::fromUtf16(entry.icon);
    }
    return u"bell.fill"_s;
}

void NoticesState::appear()
{
    if (m_store)
        m_store->loadNotices();
}

void NoticesState::tap(const Notice &notice)
{
    if (notice.read || !m_store)
        return;
    m_store->markNoticeRead(notice.id);
}

void NoticesState::markAll()
{
    if (m_store)
        m_store->markAllNoticesRead();
}
