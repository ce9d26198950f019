/*
 * Feeds the compact list from the store's incoming likes and hands its two buttons back to the
 * store. A likesChanged signal becomes rowsChanged, which refreshes the count, the row list and
 * the keyed model together.
 */
#include "LikesViewState.h"

#include "LikerRow.h"

#include <AppState.h>
#include <KitText.h>

using namespace Qt::StringLiterals;

LikesViewState::LikesViewState(QObject *parent)
    : PageState(parent, false)
    , m_app(AppState::current())
    , m_rowModel(new KeyedRows(this, QStringLiteral("uid")))
{
    connect(this, &LikesViewState::rowsChanged, m_rowModel, [this] { m_rowModel->setRows(rows()); });
    // The first fill is done by hand, as likes already in the store will not be signalled again.
    m_rowModel->setRows(rows());
    if (!m_app)
        return;
    connect(m_app, &AppState::likesChanged, this, &LikesViewState::rowsChanged);
    connect(m_app, &AppState::loadRecordChanged, this, [this](AppState::List list) {
        if (list == AppState::List::Likes)
            showLoad(m_app->loadRecord(list));
    });
    showLoad(m_app->loadRecord(AppState::List::Likes));
}

QString LikesViewState::countText() const
{
    return QString::number(m_app ? m_app->likes().size() : 0);
}

QVariantList LikesViewState::rows() const
{
    QVariantList out;
    if (!m_app)
        return out;
    for (const DiscoverCard &c : m_app->likes()) {
        QVariantMap row = LikerRow::row(c);
        row.insert(u"metaItems"_s, LikerRow::compactMeta(c));
        // The compact list passes with "忽略", and its button says whose it is too.
        row.insert(u"ignoreName"_s, KitText::whose(u"忽略"_s, row.value(u"name"_s).toString()));
        out.append(row);
    }
    return out;
}

void LikesViewState::load()
{
    if (m_app)
        m_app->loadLikes();
}

void LikesViewState::respond(qint64 uid)
{
    // The outcome is not awaited here, so the row stays as it is until the store emits
    // likesChanged.
    if (m_app)
        m_app->likeBack(uid);
}

void LikesViewState::ignore(qint64 uid)
{
    if (m_app)
        m_app->passLiker(uid);
}
