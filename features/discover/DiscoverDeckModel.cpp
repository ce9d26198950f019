#include "DiscoverDeckModel.h"

#include "GenderFilter.h"
#include "PeopleText.h"

#include <AppState.h>
#include <IdText.h>
#include <KitText.h>

#include <algorithm>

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
    setCards(m_app ? GenderFilter::filtered(m_app->discover(), m_app->seekFilter()) : QList<DiscoverCard>());
}

int DiscoverDeckModel::linesFor(qsizetype cards) const
{
    return int((cards + m_columns - 1) / m_columns);
}

QList<DiscoverCard> DiscoverDeckModel::line(const QList<DiscoverCard> &cards, int row) const
{
    return cards.mid(qsizetype(row) * m_columns, m_columns);
}

void DiscoverDeckModel::setCards(const QList<DiscoverCard> &cards)
{
    // Lines both decks have are told only when their cards differ; lines
    // gained or lost go at the end. A skip changes the lines from the skipped
    // card on, and the view redraws only those it shows.
    const int before = count();
    const int oldLines = linesFor(m_cards.size());
    const int newLines = linesFor(cards.size());
    const QList<DiscoverCard> old = m_cards;
    if (newLines < oldLines) {
        beginRemoveRows({}, newLines, oldLines - 1);
        m_cards = cards;
        endRemoveRows();
    } else if (newLines > oldLines) {
        beginInsertRows({}, oldLines, newLines - 1);
        m_cards = cards;
        endInsertRows();
    } else {
        m_cards = cards;
    }
    for (int row = 0; row < std::min(oldLines, newLines); ++row) {
        if (line(old, row) != line(m_cards, row))
            emit dataChanged(index(row), index(row));
    }
    if (count() != before)
        emit countChanged();
}

void DiscoverDeckModel::setColumns(int columns)
{
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    beginResetModel();
    m_columns = columns;
    endResetModel();
    emit columnsChanged();
}

int DiscoverDeckModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : linesFor(m_cards.size());
}

QHash<int, QByteArray> DiscoverDeckModel::roleNames() const
{
    return {{CardsRole, "cards"}};
}

QHash<int, QByteArray> DiscoverDeckModel::roleTable()
{
    return {
        {UidRole, "uid"},         {NicknameRole, "nickname"}, {NameRole, "name"},
        {AvatarRole, "avatarUrl"}, {VerifiedRole, "verified"}, {MetaRole, "meta"},
        {BadgeRole, "badge"},     {BioRole, "bio"},           {LabelRole, "label"},
        {OverlapRole, "overlap"}, {SummaryRole, "summary"},
        {SkipNameRole, "skipName"}, {LikeNameRole, "likeName"}, {ProfileNameRole, "profileName"},
    };
}

QVariant DiscoverDeckModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != CardsRole)
        return {};
    QVariantList cards;
    for (const DiscoverCard &card : line(m_cards, index.row()))
        cards.append(rowOf(card));
    return cards;
}

QVariant DiscoverDeckModel::value(const DiscoverCard &card, int role)
{
    switch (role) {
    case UidRole: return IdText::of(card.user.id);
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
    case SkipNameRole: return KitText::whose(u"跳过"_s, PeopleText::name(card.user.nickname));
    case LikeNameRole: return KitText::whose(u"喜欢"_s, PeopleText::name(card.user.nickname));
    case ProfileNameRole: return KitText::whose(u"资料"_s, PeopleText::name(card.user.nickname));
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
