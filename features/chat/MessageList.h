#pragma once

#include "Msg.h"

#include <KeyedListModel.h>

#include <QList>
#include <QtQml/qqmlregistration.h>

// The messages of an open conversation as the view's list model, one row per
// message, keyed by its id (a repeated id by its occurrence). A new list
// moves, inserts and removes rows by message, so a grown conversation only
// inserts its new rows and the view keeps its place.
//
// Roles: msgId, kind, body, mine, whenText, isImage (kind is exactly
// "image"), imageUrl (the picture's full address for an image, else "").
class MessageList : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by ChatState")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, KindRole, BodyRole, MineRole, WhenTextRole, IsImageRole, ImageUrlRole };

    using KeyedListModel::KeyedListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<Msg> &messages() const { return m_rows; }
    void setMessages(const QList<Msg> &messages);
    // The message of a row (a default one outside the list).
    Q_INVOKABLE Msg at(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    QList<Msg> m_rows;
};
