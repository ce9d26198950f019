#pragma once

#include <PageState.h>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The skins centre ("装扮中心"): the service's catalogue slot by slot, and
// the switch to an unlocked skin. Every load copies the applied keys into the
// store, which is what an open conversation draws from.
class SkinState : public PageState
{
    Q_OBJECT
    QML_ELEMENT
    // Slot key followed by skin key of the switch under way; "" when none runs.
    Q_PROPERTY(QString busyKey READ busyKey NOTIFY busyKeyChanged)
    Q_PROPERTY(bool switching READ switching NOTIFY busyKeyChanged)
    // [{key, label, skins: [{slot, key, name, desc, unlocked, state, buttonTitle}]}];
    // state is "active", "switch" or "locked".
    Q_PROPERTY(QVariantList sections READ sectionRows NOTIFY sectionsChanged)
public:
    struct Section
    {
        QString key;
        QString label;
        bool operator==(const Section &) const = default;
    };

    explicit SkinState(QObject *parent = nullptr);

    // The three slots every catalogue has, shown when the service names none.
    static QList<Section> slotNames();
    // The sections an answer's `slots` array names, in order; the defaults when none is left.
    static QList<Section> sectionsFrom(const QJsonObject &answer);

    QString busyKey() const { return m_busyKey; }
    bool switching() const { return !m_busyKey.isEmpty(); }
    QList<Section> sections() const { return m_slots; }
    QList<QJsonObject> skins() const { return m_skins; }
    QVariantList sectionRows() const;

    Q_INVOKABLE void load();
    QCoro::Task<> loadNow();
    // Switches the slot to the skin; a skin without a key does nothing.
    Q_INVOKABLE void apply(const QString &slot, const QString &key);
    QCoro::Task<> applyNow(QString slot, QString key);

signals:
    void busyKeyChanged();
    void sectionsChanged();

private:
    void setBusyKey(const QString &key);

    QString m_busyKey;
    QList<QJsonObject> m_skins;
    QList<Section> m_slots;
};
