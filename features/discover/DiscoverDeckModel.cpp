/*
 * Turns the store's filtered deck into list rows, where each row is one grid line holding its own
 * KeyedRows of cards. Store signals go through reload() to setCards(), a window resize comes in
 * through setColumns(), and both end in layOut(), the single place that changes m_cards, m_columns
 * and m_lines. Those three must agree: the number of lines is the card count divided by the
 * columns, rounded up. The static functions below turn one card into the texts a delegate shows.
 */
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
    // Without a store the model stays usable and shows no cards.
    if (m_app) {
        connect(m_app, &AppState::discoverChanged, this, &DiscoverDeckModel::reload);
        connect(m_app, &AppState::seekFilterChanged, this, &DiscoverDeckModel::reload);
    }
    reload();
}

void DiscoverDeckModel::reload()
{
    // The pointer clears itself when the store is destroyed, so a later call gives an empty deck.
    setCards(m_app ? GenderFilter::filtered(m_app->discover(), m_app->seekFilter()) : QList<DiscoverCard>());
}

int DiscoverDeckModel::linesFor(qsizetype cards) const
{
    // Rounds up: 7 cards in 3 columns give (7 + 2) / 3 = 3 lines, and no cards give 0.
    return int((cards + m_columns - 1) / m_columns);
}

QVariantList DiscoverDeckModel::line(int row) const
{
    QVariantList out;
    // mid() stops at the end of the list, so the last line may be short: row 2 of 7 cards in 3
    // columns starts at 6 and gets one card.
    for (const DiscoverCard &card : m_cards.mid(qsizetype(row) * m_columns, m_columns))
        out.append(rowOf(card));
    return out;
}

KeyedRows *DiscoverDeckModel::makeLine(int row)
{
    // The model is the parent, so a line lives until layOut() drops it or the model goes.
    auto *cards = new KeyedRows(this, u"uid"_s);
    cards->setRows(line(row));
    return cards;
}

int DiscoverDeckModel::indexOf(const QString &uid) const
{
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        if (IdText::of(m_cards[i].user.id) == uid)
            return int(i);
    }
    return -1;
}

int DiscoverDeckModel::lineOf(const QString &uid) const
{
    const int at = indexOf(uid);
    // The test comes first because -1 / 3 is 0 in C++, which would report a missing person in the
    // first line.
    return at < 0 ? -1 : at / m_columns;
}

void DiscoverDeckModel::setCards(const QList<DiscoverCard> &cards)
{
    // An equal deck stops here, so a store signal that changes nothing visible moves no cards.
    if (cards == m_cards)
        return;
    layOut(cards, m_columns);
}

void DiscoverDeckModel::setColumns(int columns)
{
    // At least one column, since linesFor() and lineOf() divide by it.
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    // A resized window: the same cards, other lines.
    layOut(m_cards, columns);
    // Sent after the layout, so a listener already finds the new lines.
    emit columnsChanged();
}

void DiscoverDeckModel::layOut(const QList<DiscoverCard> &cards, int columns)
{
    // Lines are places and stay; each merges its new cards by person, so a
    // card's delegate lives as long as its person stays in its line. Lines
    // gained or lost go at the end.
    emit cardsAboutToMove();
    const int before = count();
    const int oldLines = int(m_lines.size());
    // Both are stored before any line is filled, because line() reads them.
    m_cards = cards;
    m_columns = columns;
    const int newLines = linesFor(cards.size());
    // A kept row hands out the same KeyedRows pointer as before, so it needs no dataChanged: its
    // own model reports the changes.
    for (int row = 0; row < std::min(oldLines, newLines); ++row)
        m_lines[row]->setRows(line(row));
    if (newLines < oldLines) {
        beginRemoveRows({}, newLines, oldLines - 1);
        // Copied first, as resize() forgets the pointers without deleting the lines.
        const QList<KeyedRows *> gone = m_lines.mid(newLines);
        m_lines.resize(newLines);
        endRemoveRows();
        // A view may still hold a leaving line's delegate a moment.
        for (KeyedRows *cards : gone)
            cards->deleteLater();
    } else if (newLines > oldLines) {
        // 7 cards going from 3 columns to 2 need 4 lines instead of 3: rows 0 to 2 are refilled
        // above and row 3 is inserted here.
        beginInsertRows({}, oldLines, newLines - 1);
        for (int row = oldLines; row < newLines; ++row)
            m_lines.append(makeLine(row));
        endInsertRows();
    }
    // A change of columns keeps the card count, so it stays silent here.
    if (count() != before)
        emit countChanged();
    emit cardsMoved();
}

int DiscoverDeckModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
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
    // The index check also keeps the lookup below within m_lines.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != CardsRole)
        return {};
    return QVariant::fromValue(m_lines[index.row()]);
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
    // The list has three places whatever is known; an age below 1 leaves an empty string in the
    // first.
    return {
        user.age >= 1 ? QString::number(user.age) + u" 岁"_s : QString(),
        user.city.isEmpty() ? u"还没填城市"_s : user.city,
        user.active,
    };
}

QString DiscoverDeckModel::badge(const DiscoverCard &card)
{
    // A score of 87 reads "契合度 87"; at 0 or below the label takes its place, even when empty.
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
