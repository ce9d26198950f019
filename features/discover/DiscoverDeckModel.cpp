#include "DiscoverDeckModel.h"

#include "GenderFilter.h"
#include "PeopleText.h"

#include <AppState.h>

using namespace Qt::StringLiterals;

DiscoverDeckModel::DiscoverDeckModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_app(AppState::current())
{
    if (m_app) {
        connect(m_app, &AppState::discoverChanged, this, &DiscoverDeckModel::reload);
        connect(m_app, &AppState::seekFilterChanged, this, &DiscoverDeckModel::reload);
    }
    reload();
}

void DiscoverDeckModel::reload()
{
    const int before = count();
    beginResetModel();
    m_cards = m_app ? GenderFilter::filtered(m_app->discover(), m_app->seekFilter()) : QList<DiscoverCard>();
    endResetModel();
    if (count() != before)
        emit countChanged();
}

int DiscoverDeckModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> DiscoverDeckModel::roleNames() const
{
    return roleTable();
}

QHash<int, QByteArray> DiscoverDeckModel::roleTable()
{
    return {
        {UidRole, "uid"},         {NicknameRole, "nickname"}, {NameRole, "name"},
        {AvatarRole, "avatarUrl"}, {VerifiedRole, "verified"}, {MetaRole, "meta"},
        {BadgeRole, "badge"},     {BioRole, "bio"},           {LabelRole, "label"},
        {OverlapRole, "overlap"}, {SummaryRole, "summary"},
    };
}

QVariant DiscoverDeckModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return value(m_cards.at(index.row()), role);
}

QVariant DiscoverDeckModel::value(const DiscoverCard &card, int role)
{
    switch (role) {
    case UidRole: return card.user.id;
    case NicknameRole: return card.user.nickname;
    case NameRole: return PeopleText::name(card.user.nickname);
    case AvatarRole: return card.user.avatarURL();
    case VerifiedRole: return card.user.verified;
    case MetaRole: return metaItems(card.user);
    case BadgeRole: return badge(card);
    case BioRole: return bio(card.user);
    case LabelRole: return card.label;
    case OverlapRole: return overlap(card);
    case SummaryRole: return card.summary;
    default: return {};
    }
}

QVariantMap DiscoverDeckModel::rowOf(const DiscoverCard &card)
{
    QVariantMap row;
    const QHash<int, QByteArray> roles = roleTable();
    for (auto it = roles.begin(); it != roles.end(); ++it)
        row.insert(QString::fromLatin1(it.value()), value(card, it.key()));
    return row;
}

QStringList DiscoverDeckModel::metaItems(const Profile &user)
{
    return {
        user.age >= 1 ? QString::number(user.age) + u" 岁"_s : QString(),
        user.city.isEmpty() ? u"还没填城市"_s : user.city,
        user.active,
    };
}

QString DiscoverDeckModel::badge(const DiscoverCard &card)
{
    if (card.score > 0)
        return u"契合度 "_s + QString::number(card.score);
    return card.label;
}

QString DiscoverDeckModel::bio(const Profile &user)
{
    return user.bio.isEmpty() ? u"这个人还没写介绍，先从一句话开始聊也行。"_s : user.bio;
}

QString DiscoverDeckModel::overlap(const DiscoverCard &card)
{
    return card.score >= 1 ? u"兴趣重合 "_s + QString::number(card.score) + u"%"_s : QString();
}
