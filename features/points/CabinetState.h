#pragma once

#include <IdText.h>
#include <KeyedRows.h>
#include <PageState.h>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The gift cabinet ("我的礼物柜"): gifts received and sent, filtered by a
// three-way segment, and the redemption of a received gift into a skin. A
// redemption only unlocks the skin; the store's applied skins stay as they are.
class CabinetState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // 0 "全部", 1 "我收到的", 2 "我送出的"; any other value shows everything.
    Q_PROPERTY(int seg READ seg WRITE setSeg NOTIFY segChanged)
    // The id of the gift being redeemed; 0 when none is.
    Q_PROPERTY(QString busyId READ busyIdText NOTIFY busyIdChanged)
    // The selected segment's items: [{id, name, redeemed, fromLine, memorial,
    // options: [{key, name, desc}], busy, buttonTitle}]
    Q_PROPERTY(QVariantList items READ shownRows NOTIFY itemsChanged)
    // The same items as a list model whose cards follow their gifts, so a
    // reload or a redemption never hands a card (and its focus) to another gift.
    Q_PROPERTY(KeyedRows *itemModel READ itemModel CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY segChanged)
public:
    explicit CabinetState(QObject *parent = nullptr);

    // The items a segment shows, in the order given.
    static QList<QJsonObject> shown(const QList<QJsonObject> &items, int seg);
    static QString emptyTextFor(int seg);
    // The line under a gift's name: "来自 <sender> · <when>", or the time alone.
    static QString fromLine(const QJsonObject &item);

    int seg() const { return m_seg; }
    void setSeg(int seg);
    qint64 busyId() const { return m_busyId; }
    QString busyIdText() const { return m_busyId ? IdText::of(m_busyId) : QString(); }
    QList<QJsonObject> allItems() const { return m_items; }
    QVariantList shownRows() const;
    KeyedRows *itemModel() const { return m_itemModel; }
    QString emptyText() const { return emptyTextFor(m_seg); }

    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();
    // Redeems the gift into the skin; refused while another redemption runs,
    // for an id below 1 and for an empty key.
    void redeem(qint64 id, const QString &key);
    // A card hands its gift's id as text.
    Q_INVOKABLE void redeem(const QString &id, const QString &key) { redeem(IdText::read(id), key); }
    QCoro::Task<> redeemNow(qint64 id, QString key);

signals:
    void segChanged();
    void busyIdChanged();
    void itemsChanged();

private:
    void setBusyId(qint64 id);

    int m_seg = 0;
    qint64 m_busyId = 0;
    QList<QJsonObject> m_items;
    KeyedRows *m_itemModel;
};
