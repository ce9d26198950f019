#pragma once

#include <DiscoverCard.h>
#include <KeyedRows.h>

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AppState;

// The cards the meet tab's grid shows: the store's deck after the "想认识"
// filter, in deck order (a deck may hold one person twice). A model row is
// one line of the grid, `columns` cards wide, so the view creates lines as
// they scroll into view. A line is a place: its role is a keyed model of the
// cards in it, whose rows follow their people (a card shown by a line stays
// the same delegate while its person stays in that line, and moves with
// them within it). A person who changes lines leaves one line's model and
// enters another's in one update, told by `cardsAboutToMove` and
// `cardsMoved`. Follows the store's deck and filter as they change, and a
// change of columns, never with a reset.
class DiscoverDeckModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
public:
    // A line's role: its cards, a KeyedRows of maps keyed by the card roles'
    // names, keyed by "uid".
    static constexpr int CardsRole = Qt::UserRole + 100;
    enum Role {
        UidRole = Qt::UserRole + 1,
        NicknameRole,   // as the service sent it, possibly empty
        NameRole,       // as shown
        AvatarRole,
        VerifiedRole,
        MetaRole,       // the items of the grey line
        BadgeRole,      // the tag at the top right, "" for none
        BioRole,
        LabelRole,
        OverlapRole,    // "兴趣重合 N%", "" for none
        SummaryRole,
        SkipNameRole,    // the card's buttons as a reader names them:
        LikeNameRole,    // "跳过 许知远", "喜欢 许知远", "资料 许知远"
        ProfileNameRole,
    };

    explicit DiscoverDeckModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The number of cards (not of lines).
    int count() const { return int(m_cards.size()); }
    int columns() const { return m_columns; }
    void setColumns(int columns);
    const QList<DiscoverCard> &cards() const { return m_cards; }
    // The cards of line `row`, or null.
    KeyedRows *lineModel(int row) const { return m_lines.value(row); }
    // The line that shows the first card of `uid`, or -1.
    int lineOf(const QString &uid) const;
    // The deck's place of the first card of `uid`, or -1.
    int indexOf(const QString &uid) const;
    // Shows `cards` (the store's deck, filtered, as it follows the store).
    void setCards(const QList<DiscoverCard> &cards);

    // What one card shows, keyed by the role names.
    static QVariantMap rowOf(const DiscoverCard &card);
    static QStringList metaItems(const Profile &user);
    static QString badge(const DiscoverCard &card);
    static QString bio(const Profile &user);
    static QString overlap(const DiscoverCard &card);

signals:
    void countChanged();
    void columnsChanged();
    // Around every change of the cards: a card's delegate may be about to
    // give way to a new one in another line.
    void cardsAboutToMove();
    void cardsMoved();

private:
    void reload();
    // Puts `cards` into lines `columns` wide, keeping every line that stays.
    void layOut(const QList<DiscoverCard> &cards, int columns);
    QVariantList line(int row) const;
    KeyedRows *makeLine(int row);
    int linesFor(qsizetype cards) const;
    static QHash<int, QByteArray> roleTable();
    static QVariant value(const DiscoverCard &card, int role);

    QPointer<AppState> m_app;
    QList<DiscoverCard> m_cards;
    QList<KeyedRows *> m_lines;
    int m_columns = 1;
};
