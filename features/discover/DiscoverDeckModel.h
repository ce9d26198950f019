#pragma once

#include <DiscoverCard.h>

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AppState;

// The cards the meet tab's grid shows: the store's deck after the "想认识"
// filter, in deck order, one row per card by position (a deck may hold one
// person twice). Follows the store's deck and filter as they change.
class DiscoverDeckModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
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
    };

    explicit DiscoverDeckModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_cards.size()); }

    // What one card shows, keyed by the role names.
    static QVariantMap rowOf(const DiscoverCard &card);
    static QStringList metaItems(const Profile &user);
    static QString badge(const DiscoverCard &card);
    static QString bio(const Profile &user);
    static QString overlap(const DiscoverCard &card);

signals:
    void countChanged();

private:
    void reload();
    static QHash<int, QByteArray> roleTable();
    static QVariant value(const DiscoverCard &card, int role);

    QPointer<AppState> m_app;
    QList<DiscoverCard> m_cards;
};
