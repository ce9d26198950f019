#pragma once

#include <DiscoverCard.h>

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AppState;

// The cards the meet tab's grid shows: the store's deck after the "想认识"
// filter, in deck order, by position (a deck may hold one person twice).
// A model row is one line of the grid, `columns` cards wide, so the view
// creates lines as they scroll into view. Follows the store's deck and filter
// as they change; a change updates the lines it touches, never a reset.
class DiscoverDeckModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
public:
    // A line's role: its cards, each a map keyed by the card roles' names.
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

    // What one card shows, keyed by the role names.
    static QVariantMap rowOf(const DiscoverCard &card);
    static QStringList metaItems(const Profile &user);
    static QString badge(const DiscoverCard &card);
    static QString bio(const Profile &user);
    static QString overlap(const DiscoverCard &card);

signals:
    void countChanged();
    void columnsChanged();

private:
    void reload();
    void setCards(const QList<DiscoverCard> &cards);
    QList<DiscoverCard> line(const QList<DiscoverCard> &cards, int row) const;
    int linesFor(qsizetype cards) const;
    static QHash<int, QByteArray> roleTable();
    static QVariant value(const DiscoverCard &card, int role);

    QPointer<AppState> m_app;
    QList<DiscoverCard> m_cards;
    int m_columns = 1;
};
